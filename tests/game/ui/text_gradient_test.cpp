// The vertical gradient effect, on vertex lists and on real labels through the engine's hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "game/ui/text_gradient.h"
#include "platform/scene/object.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_rect.h"
#include "support/game_boards.h"

namespace pf {
// Checks that the gradient recolours vertices by height, from the bottom colour at the lowest to
// the top colour at the highest, and leaves positions and texture coordinates alone. The table
// tests hand vertex lists straight to edit_vertices, while the label tests let the mesh rebuild
// call the effect and then look at the outermost vertices. The PrintTo overloads make failures
// readable; GoogleTest finds them by argument type, so each must stay in the namespace of the type
// it prints.
void PrintTo(const Color& c, std::ostream* os) {
  *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace pf

namespace {

constexpr pf::Color kWhite{255, 255, 255, 255};
constexpr pf::Color kBlack{0, 0, 0, 255};

struct GradientCase {
  const char* name;
  pf::Color top;
  pf::Color bottom;
  std::vector<float> ys;  // one vertex per height, in index order
  std::vector<pf::Color> expected;
};
void PrintTo(const GradientCase& c, std::ostream* os) { *os << c.name; }

class Gradient : public ::testing::TestWithParam<GradientCase> {};

TEST_P(Gradient, ColoursEachVertexByItsHeight) {
  const GradientCase& c = GetParam();
  std::vector<pf::UiVertex> vertices;
  // The starting colour matches no expected one, so a vertex the effect skipped fails. Positions
  // and texture coordinates differ from vertex to vertex, which exposes any change or reordering.
  for (size_t i = 0; i < c.ys.size(); ++i)
    vertices.push_back({.position = {float(i) * 3 - 7, c.ys[i]}, .color = {9, 8, 7, 6}, .uv = {0.25f, float(i) / 8}});
  const std::vector<pf::UiVertex> before = vertices;

  TextGradient effect(c.top, c.bottom);
  effect.edit_vertices(vertices);

  ASSERT_EQ(vertices.size(), c.expected.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    EXPECT_EQ(vertices[i].color, c.expected[i]) << "vertex " << i;
    EXPECT_EQ(vertices[i].position, before[i].position) << "vertex " << i;
    EXPECT_EQ(vertices[i].uv, before[i].uv) << "vertex " << i;
  }
}

// The share is (y - lowest) / (highest - lowest), and each channel is bottom + (top - bottom) *
// share with the fraction dropped at the end. In the quarter row, y 25 of 0 to 100 gives red 100 +
// 25 = 125, green 200 - 25 = 175 and alpha 128 + 31.75, cut to 159. In the range row, y 0 between
// -30 and 50 gives 0.375, so 255 becomes 95. When the heights are equal there is no range to
// divide by, and the bottom colour is used.
INSTANTIATE_TEST_SUITE_P(
    Cases, Gradient,
    ::testing::Values(
        GradientCase{"DefaultsHalfwayTruncates", kWhite, kBlack, {0, 100, 50}, {kBlack, kWhite, {127, 127, 127, 255}}},
        GradientCase{"QuarterWayBlendsEveryChannel",
                     {200, 100, 0, 255},
                     {100, 200, 0, 128},
                     {0, 100, 25},
                     {{100, 200, 0, 128}, {200, 100, 0, 255}, {125, 175, 0, 159}}},
        GradientCase{"RangeFromAnyVertexNotTheFirst",
                     kWhite,
                     kBlack,
                     {10, -30, 50, 0},
                     {{127, 127, 127, 255}, kBlack, kWhite, {95, 95, 95, 255}}},
        GradientCase{"FallingChannelsTruncateTowardZero",
                     {0, 0, 0, 0},
                     {255, 255, 255, 255},
                     {0, 4, 1, 3},
                     {{255, 255, 255, 255}, {0, 0, 0, 0}, {191, 191, 191, 191}, {63, 63, 63, 63}}},
        GradientCase{"FlatGraphicTakesTheBottomColour",
                     {200, 100, 0, 255},
                     {100, 200, 0, 128},
                     {5, 5, 5},
                     {{100, 200, 0, 128}, {100, 200, 0, 128}, {100, 200, 0, 128}}},
        GradientCase{"SingleVertexTakesTheBottomColour", kWhite, {1, 2, 3, 4}, {42}, {{1, 2, 3, 4}}},
        GradientCase{"NoVerticesStayNone", kWhite, kBlack, {}, {}}),
    [](const ::testing::TestParamInfo<GradientCase>& row) { return std::string(row.param.name); });

TEST(GradientDefaults, OpaqueWhiteOverOpaqueBlackFromFloatColours) {
  const TextGradient effect;
  EXPECT_EQ(effect.topColor, kWhite);
  EXPECT_EQ(effect.bottomColor, kBlack);
  // Float channels are rounded, unlike the blend: 0.5 * 255 = 127.5 becomes 128. Values outside 0
  // to 1 are clamped, so -1 gives 0 and 2 gives 255.
  EXPECT_EQ(ColorFromFloats(0.5f, -1, 2, 0.2f), (pf::Color{128, 0, 255, 51}));
}

// On a label, through the drawable's mesh rebuild.
class GradientLabel : public cptest::GameTest {
 protected:
  pf::Label& MakeLabel(const std::string& text) {
    pf::Object& o = *scene().get(scene().create("Txt_Title"));
    o.set_position({320, 700, 0});
    o.add<pf::UiRect>(pf::UiRectDef{.size = {500, 200}});
    // The red used here is neither end of the gradient, so a label colour that survives the effect
    // is noticed.
    pf::Label& label = o.add<pf::Label>(pf::LabelDef{.text = text, .font_size = 40, .color = {255, 0, 0, 255}});
    gradient = &o.add<TextGradient>(pf::Color{255, 240, 120, 255}, pf::Color{230, 60, 20, 255});
    return label;
  }
  // Returns a reference into the given mesh, which must not be empty and must outlive the result.
  // Heights grow upwards, so the smallest y is the bottom edge.
  static const pf::UiVertex& Lowest(const std::vector<pf::UiVertex>& m) {
    return *std::min_element(m.begin(), m.end(), [](auto& a, auto& b) { return a.position.y < b.position.y; });
  }
  static const pf::UiVertex& Highest(const std::vector<pf::UiVertex>& m) {
    return *std::max_element(m.begin(), m.end(), [](auto& a, auto& b) { return a.position.y < b.position.y; });
  }
  TextGradient* gradient = nullptr;
};

TEST_F(GradientLabel, SpansAllLinesAndReplacesTheLabelColour) {
  pf::Label& label = MakeLabel("Candy\nPinball");
  const std::vector<pf::UiVertex>& mesh = label.mesh();
  ASSERT_FALSE(mesh.empty()) << "the UI font must be in the resource root";
  EXPECT_EQ(Lowest(mesh).color, (pf::Color{230, 60, 20, 255}));
  EXPECT_EQ(Highest(mesh).color, (pf::Color{255, 240, 120, 255}));
  // One gradient over both lines: the upper line's lowest vertex is partway, not bottom.
  const float middle = (Lowest(mesh).position.y + Highest(mesh).position.y) / 2;
  // Finds the lowest vertex of the upper line by scanning those above the middle of the whole
  // text. Green runs from 60 at the bottom to 240 at the top, so a value strictly between them
  // proves one shared gradient; a gradient restarted for each line would give 60 here.
  float upper_line_bottom = 1e9f;
  pf::Color upper_line_bottom_color{};
  for (const pf::UiVertex& v : mesh)
    if (v.position.y > middle && v.position.y < upper_line_bottom) {
      upper_line_bottom = v.position.y;
      upper_line_bottom_color = v.color;
    }
  EXPECT_GT(upper_line_bottom_color.g, 60);
  EXPECT_LT(upper_line_bottom_color.g, 240);
}

TEST_F(GradientLabel, NewColoursShowAfterRefresh) {
  pf::Label& label = MakeLabel("OK");
  // Reading the mesh first builds it with the old colours, so the checks below pass only if
  // refresh() causes a rebuild after the two fields change.
  ASSERT_FALSE(label.mesh().empty());
  gradient->topColor = {0, 0, 255, 255};
  gradient->bottomColor = {0, 255, 0, 255};
  gradient->refresh();
  EXPECT_EQ(Highest(label.mesh()).color, (pf::Color{0, 0, 255, 255}));
  EXPECT_EQ(Lowest(label.mesh()).color, (pf::Color{0, 255, 0, 255}));
}

}  // namespace
