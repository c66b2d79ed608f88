/*
 * Checks the vertex meshes that labels, and one image, hand out: how many quads, where they sit,
 * what colours they carry and when they are built again. The tests set something up, call mesh(),
 * then read the vertices in groups of six per quad, where vertex 0 is the bottom left corner and
 * vertex 2 the top right. Building is lazy, so a change to a label shows only in the next mesh()
 * call, and a vertex effect that counts its calls reveals whether a build took place. The chosen
 * font outlives a single label, so the fixture and the font tests call reset_ui_font() after
 * altering what the choice depends on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>

#include "platform/core/log.h"
#include "platform/scene/object.h"
#include "platform/ui/fonts.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/texture.h"
#include "ui_fixture.h"

namespace pf::test {
namespace {

// No label or image here is given this colour, so a vertex that has it went through the effect.
constexpr Color kMarker{10, 200, 30, 255};

// Counts its calls and paints every vertex it is given.
class PaintEffect : public VertexEffect {
 public:
  void edit_vertices(std::vector<UiVertex>& vertices) override {
    ++calls;
    // Holds the size of the latest call only. It tells how much of a mesh the effect was given,
    // which is less than the whole when there are outline and shadow copies.
    seen = vertices.size();
    for (UiVertex& v : vertices) v.color = kMarker;
  }
  int calls = 0;
  size_t seen = 0;
};

// Starts inside out, so the first vertex sets both ends. An empty mesh leaves min above max, which
// is why callers need a mesh with vertices.
struct Bounds {
  float min_x = 1e9f, max_x = -1e9f, min_y = 1e9f, max_y = -1e9f;
};
Bounds bounds(const std::vector<UiVertex>& mesh) {
  Bounds b;
  for (const UiVertex& v : mesh) {
    b.min_x = std::min(b.min_x, v.position.x), b.max_x = std::max(b.max_x, v.position.x);
    b.min_y = std::min(b.min_y, v.position.y), b.max_y = std::max(b.max_y, v.position.y);
  }
  return b;
}

class LabelMesh : public UiFixture {
 protected:
  // The base class goes first because it sets up the resource root that the font choice looks in.
  // The reset then drops a choice kept from an earlier test. A failed assertion here keeps the
  // test body from running.
  void SetUp() override {
    UiFixture::SetUp();
    reset_ui_font();
    ASSERT_TRUE(ui_font().has_value()) << "a CJK font (fonts-noto-cjk) must be installed";
  }
  void TearDown() override {
    // Some tests switch the fallback off. It is restored before the reset so that neither the
    // setting nor a font chosen under it reaches the next test.
    set_system_font_fallback(true);
    reset_ui_font();
    UiFixture::TearDown();
  }

  // Each call makes a new object, so one test can hold several labels. The text argument replaces
  // whatever def.text held. Mesh positions are relative to the centre of the box, so {320, 480}
  // does not appear in them.
  Label& label(const std::string& text, Vec2 size = {400, 200}, LabelDef def = {}) {
    Object& o = control("Label", {320, 480}, size);
    def.text = text;
    return o.add<Label>(def);
  }
};

TEST_F(LabelMesh, ChineseAndEnglishTextGetOneQuadPerVisibleGlyph) {
  // Four characters with ink make four quads of two triangles each, 24 vertices.
  EXPECT_EQ(label("點數不足").mesh().size(), 4u * 6);
  EXPECT_EQ(label("Next").mesh().size(), 4u * 6);
  EXPECT_EQ(label("恭喜!共 3 洞").mesh().size(), 6u * 6);  // the spaces draw nothing
  EXPECT_TRUE(label("").mesh().empty());
  EXPECT_TRUE(label("   ").mesh().empty());
  // Broken UTF-8 draws replacement glyphs and the rest, never crashes.
  EXPECT_GE(label("\xff\xfe"
                  "A\xe9")
                .mesh()
                .size(),
            6u);
}

// A label told to fit draws a text too wide for its box smaller, and a text that fits as
// asked; one not told to spills.
TEST_F(LabelMesh, ShrinkToFitKeepsAWideNumberInsideItsBox) {
  // Measures the whole mesh, outline copies included, so a fitted text has to leave room for its
  // outline too.
  auto ink_width = [](Label& l) {
    float lo = 1e9f, hi = -1e9f;
    for (const UiVertex& v : l.mesh()) lo = std::min(lo, v.position.x), hi = std::max(hi, v.position.x);
    return hi - lo;
  };
  struct Case {
    const char* text;
    bool fit;
    bool shrinks;
  };
  for (const Case c : {Case{"$:2,147,483,647", true, true}, Case{"$:950", true, false},
                       Case{"點數不足點數不足", true, true}, Case{"$:2,147,483,647", false, false}}) {
    SCOPED_TRACE(std::string(c.text) + (c.fit ? " fitted" : " as it is"));
    Label& l = label(c.text, {150, 44}, {.font_size = 28, .outline_width = 2, .shrink_to_fit = c.fit});
    const float width = ink_width(l);
    EXPECT_EQ(l.drawn_font_size() < 28, c.shrinks);
    // Works in both directions: a fitted text must be at most 150 wide, and the unfitted one must
    // be wider, which proves that the same number really needs shrinking.
    EXPECT_EQ(width <= 150, c.fit) << width;
    if (c.shrinks) {
      EXPECT_GT(width, 100) << "shrunk far more than needed";
    }
  }
}

TEST_F(LabelMesh, LinesStackDownwardsOneLineSkipApart) {
  const std::vector<UiVertex>& mesh = label("AB\nAB\nAB", {400, 400}, {.font_size = 32}).mesh();
  ASSERT_EQ(mesh.size(), 6u * 6);
  // Quads of the same letter in successive lines differ only in height.
  std::vector<float> a_bottoms;
  // A line is two letters, 12 vertices, so indices 0, 12 and 24 are the bottom left corners of the
  // three A's.
  for (size_t q = 0; q < mesh.size(); q += 12) a_bottoms.push_back(mesh[q].position.y);
  ASSERT_EQ(a_bottoms.size(), 3u);
  // Positive because y grows upwards and later lines lie lower. The bounds below accept one to two
  // times the font size of 32.
  const float step = a_bottoms[0] - a_bottoms[1];
  EXPECT_GE(step, 32.0f);
  EXPECT_LE(step, 64.0f);
  EXPECT_FLOAT_EQ(a_bottoms[1] - a_bottoms[2], step);
  EXPECT_FLOAT_EQ(mesh[0].position.x, mesh[12].position.x);
}

struct AlignCase {
  const char* what;
  HAlign h;
  VAlign v;
  // Which edge of the 300 x 200 box the text should hug (and how): see the test.
  int x_edge;  // -1 left, 0 centred, 1 right
  // With y upwards, 1 is the edge at +100 of the 200 high box and -1 the edge at -100.
  int y_edge;  // -1 bottom, 0 middle, 1 top
};

class LabelAlign : public LabelMesh, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(LabelAlign, TextSitsAtTheChosenEdge) {
  const AlignCase& c = GetParam();
  const Vec2 box{300, 200};
  const float size = 40;
  const Bounds b = bounds(label("點數\nNext", box, {.font_size = 40, .h_align = c.h, .v_align = c.v}).mesh());
  // 0.4 of 40 gives 16 units at the edges and for the vertical middle. The horizontal middle is
  // held to half of that, 8.
  const float slack = 0.4f * size;  // bearings and the room between ascent and ink
  switch (c.x_edge) {
    case -1:
      EXPECT_NEAR(b.min_x, -box.x / 2, slack);
      break;
    case 1:
      EXPECT_NEAR(b.max_x, box.x / 2, slack);
      break;
    default:
      EXPECT_NEAR((b.min_x + b.max_x) / 2, 0, slack / 2);
  }
  switch (c.y_edge) {
    case -1:
      EXPECT_NEAR(b.min_y, -box.y / 2, slack);
      break;
    case 1:
      EXPECT_NEAR(b.max_y, box.y / 2, slack);
      break;
    default:
      EXPECT_NEAR((b.min_y + b.max_y) / 2, 0, slack);
  }
  // Never outside the box for text that fits.
  EXPECT_GE(b.min_x, -box.x / 2 - 2);
  EXPECT_LE(b.max_x, box.x / 2 + 2);
  EXPECT_GE(b.min_y, -box.y / 2 - 2);
  EXPECT_LE(b.max_y, box.y / 2 + 2);
}

// The first field becomes the end of the test's name, so it has to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Alignments, LabelAlign,
                         ::testing::Values(AlignCase{"top_left", HAlign::Left, VAlign::Top, -1, 1},
                                           AlignCase{"center", HAlign::Center, VAlign::Middle, 0, 0},
                                           AlignCase{"bottom_right", HAlign::Right, VAlign::Bottom, 1, -1},
                                           AlignCase{"middle_left", HAlign::Left, VAlign::Middle, -1, 0},
                                           AlignCase{"top_right", HAlign::Right, VAlign::Top, 1, 1}),
                         [](const auto& row) { return std::string(row.param.what); });

// What changes a label, and whether its mesh (and so its effects) must run again.
struct RebuildCase {
  const char* what;
  // Applied to a label that has already been built once, with the effect attached.
  std::function<void(Label&)> change;
  bool rebuilds;
};

class VertexEffectRuns : public LabelMesh, public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(VertexEffectRuns, OnEveryRebuildAndOnlyThen) {
  Label& l = label("$:1,000");
  auto& effect = l.object().add<PaintEffect>();
  l.mesh();
  // The baseline for the counts below: one build so far, so a rebuild makes 2 and a kept mesh
  // stays at 1.
  ASSERT_EQ(effect.calls, 1);
  l.mesh();
  EXPECT_EQ(effect.calls, 1) << "an unchanged label must not rebuild";
  GetParam().change(l);
  const std::vector<UiVertex>& mesh = l.mesh();
  EXPECT_EQ(effect.calls, GetParam().rebuilds ? 2 : 1);
  // What the effect wrote is what the drawable hands out.
  ASSERT_FALSE(mesh.empty());
  // Holds for the cases without a rebuild as well: the kept mesh still carries the effect's paint.
  for (const UiVertex& v : mesh) EXPECT_EQ(v.color, kMarker);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, VertexEffectRuns,
    ::testing::Values(
        RebuildCase{"new_text", [](Label& l) { l.set_text("$:950"); }, true},
        RebuildCase{"same_text", [](Label& l) { l.set_text("$:1,000"); }, false},
        RebuildCase{"colour",
                    [](Label& l) {
                      l.set_color({1, 2, 3, 255});
                    },
                    true},
        RebuildCase{"same_colour", [](Label& l) { l.set_color(l.color()); }, false},
        RebuildCase{"font_size", [](Label& l) { l.set_font_size(20); }, true},
        RebuildCase{"rect_size",
                    [](Label& l) {
                      // Text is placed against the edges of its box, so a new size moves the
                      // glyphs.
                      l.rect()->set_size({300, 90});
                    },
                    true},
        RebuildCase{"alignment", [](Label& l) { l.set_alignment(HAlign::Left, VAlign::Top); }, true},
        RebuildCase{"moved",
                    [](Label& l) {
                      // Vertices are relative to the box, so moving the object leaves them valid.
                      l.object().set_position({10, 10, 0});
                    },
                    false},
        RebuildCase{"pressed_tint",
                    [](Label& l) {
                      // The tint stays out of the stored vertices, which must still equal kMarker
                      // afterwards.
                      l.set_state_tint({100, 100, 100, 255});
                    },
                    false},
        RebuildCase{"effect_refresh", [](Label& l) { l.object().get<PaintEffect>()->refresh(); }, true}),
    [](const auto& row) { return std::string(row.param.what); });

TEST_F(LabelMesh, EffectSeesTheWholeMultiLineTextInOneCall) {
  Label& l = label("第一行\n第二行", {400, 300});
  auto& effect = l.object().add<PaintEffect>();
  const std::vector<UiVertex>& mesh = l.mesh();
  EXPECT_EQ(effect.calls, 1);
  // Three characters in each of two lines; the line break adds no quad.
  EXPECT_EQ(effect.seen, 6u * 6);
  const Bounds b = bounds(mesh);
  EXPECT_GT(b.max_y - b.min_y, 1.5f * 32);
}

TEST_F(LabelMesh, EffectAddedAfterTheFirstBuildStillRuns) {
  Label& l = label("OK");
  const size_t n = l.mesh().size();
  // The label already has a built mesh without the effect. Adding the component must make the next
  // mesh() build again, and the count of 1 is that second build.
  auto& effect = l.object().add<PaintEffect>();
  EXPECT_EQ(l.mesh().size(), n);
  EXPECT_EQ(effect.calls, 1);
  EXPECT_EQ(l.mesh().front().color, kMarker);
}

TEST_F(LabelMesh, OutlineAndShadowKeepTheirColoursAroundTheEffectedText) {
  Label& l = label("Hi", {400, 200},
                   {.color = {255, 255, 255, 200},
                    .outline_width = 2,
                    .outline_color = {0, 0, 0, 255},
                    .shadow_offset = {3, -3},
                    .shadow_color = {0, 0, 255, 255}});
  auto& effect = l.object().add<PaintEffect>();
  const std::vector<UiVertex>& mesh = l.mesh();
  const size_t text = effect.seen;
  // The effect is handed the two letters alone, 12 vertices, and not their shadow or outline
  // copies.
  ASSERT_EQ(text, 2u * 6);
  // 12 vertices times 10 layers is 120: shadow at 0 to 11, outline at 12 to 107, text at 108 to
  // 119.
  ASSERT_EQ(mesh.size(), text * (1 + 8 + 1));
  // Back to front: shadow, eight outline copies, the text the effect painted.
  for (size_t i = 0; i < text; ++i) {
    EXPECT_EQ(mesh[i].color, (Color{0, 0, 255, 255}));
    EXPECT_FLOAT_EQ(mesh[i].position.x, mesh[mesh.size() - text + i].position.x + 3);
  }
  for (size_t i = text; i < 9 * text; ++i) EXPECT_EQ(mesh[i].color, (Color{0, 0, 0, 255}));
  for (size_t i = 9 * text; i < mesh.size(); ++i) EXPECT_EQ(mesh[i].color, kMarker);
}

TEST_F(LabelMesh, ImagesRunEffectsToo) {
  Object& o = control("Panel", {100, 100}, {50, 20});
  Image& image = o.add<Image>(ImageDef{.color = {255, 0, 0, 255}});
  auto& effect = o.add<PaintEffect>();
  const std::vector<UiVertex>& mesh = image.mesh();
  EXPECT_EQ(effect.calls, 1);
  ASSERT_EQ(mesh.size(), 6u);
  const Bounds b = bounds(mesh);
  // A 50 x 20 rectangle around its own centre runs from -25 to 25 and from -10 to 10, wherever the
  // object stands.
  EXPECT_FLOAT_EQ(b.min_x, -25);
  EXPECT_FLOAT_EQ(b.max_y, 10);
  for (const UiVertex& v : mesh) EXPECT_EQ(v.color, kMarker);
}

// A label built before the atlas had to grow must pick up the new atlas and still sample
// its own glyph.
TEST_F(LabelMesh, AtlasGrowthRebuildsEarlierLabels) {
  Label& first = label("點", {400, 200}, {.font_size = 60});
  first.mesh();
  const auto before = first.texture();
  std::string many;
  for (char32_t cp = 0x4E00; cp < 0x4E00 + 200; ++cp) {  // 200 distinct characters
    // These code points take three bytes in UTF-8: U+4E00 becomes E4 B8 80.
    many += char(0xE0 | (cp >> 12));
    many += char(0x80 | ((cp >> 6) & 0x3F));
    many += char(0x80 | (cp & 0x3F));
  }
  Label& second = label(many, {400, 200}, {.font_size = 60});
  second.mesh();
  ASSERT_NE(second.texture(), before) << "200 glyphs of 60 px should not fit the first atlas";
  // Asking for the mesh again is what moves the first label to the new atlas; its old uv values
  // belonged to the old one.
  const std::vector<UiVertex>& mesh = first.mesh();
  EXPECT_EQ(first.texture(), second.texture());
  ASSERT_EQ(mesh.size(), 6u);
  // The glyph's uv rectangle in the new atlas holds ink.
  const Texture& atlas = *first.texture();
  // Opposite corners of the quad, scaled from 0..1 to atlas pixels. Truncation may shift an edge
  // by a pixel, which the loose ink count below tolerates.
  const int x0 = int(mesh[0].uv.x * atlas.width()), x1 = int(mesh[2].uv.x * atlas.width());
  const int y0 = int(mesh[0].uv.y * atlas.height()), y1 = int(mesh[2].uv.y * atlas.height());
  int ink = 0;
  for (const Color& c : atlas.get_pixels(x0, y0, x1 - x0, y1 - y0)) ink += c.a > 128;
  EXPECT_GT(ink, 100);
}

TEST_F(LabelMesh, MissingFontIsOneErrorLineAndLabelsDrawNothing) {
  // The fallback has to be off before the reset, so that the next choice is made without it.
  set_system_font_fallback(false);
  reset_ui_font();
  LogCapture log;
  Label& a = label("點數不足");
  Label& b = label("Next", {400, 200}, {.font_size = 20});
  EXPECT_TRUE(a.mesh().empty());
  EXPECT_TRUE(b.mesh().empty());
  a.set_text("changed");
  EXPECT_TRUE(a.mesh().empty());
  EXPECT_EQ(a.texture(), nullptr);
  // Two labels, two sizes and a changed text give one line together: the failed choice is
  // remembered until the next reset.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  EXPECT_NE(log.lines()[0].text.find("no CJK font"), std::string::npos);

  // Once a font is back, the same labels draw again.
  set_system_font_fallback(true);
  reset_ui_font();
  // "changed" has seven letters. The label was not touched after the reset, so it has to notice
  // the returned font by itself.
  EXPECT_EQ(a.mesh().size(), 7u * 6);
}

// A resource font that is there but is no font is said to be unreadable, by its path, in
// the one line that names what stands in for it.
TEST_F(LabelMesh, GarbageResourceFontIsUnreadableNotMissing) {
  const auto file = root_ / "Fonts" / "cjk.ttf";
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // ui_font() reads the file.
  std::ofstream(file, std::ios::binary) << std::string(4096, '\x5A');
  for (const bool fallback : {true, false}) {
    set_system_font_fallback(fallback);
    reset_ui_font();
    // Starts after the reset, so the one line captured comes from the choice made just below.
    LogCapture log;
    EXPECT_EQ(ui_font().has_value(), fallback);
    ASSERT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(log.texts());
    const std::string line = log.lines()[0].text;
    EXPECT_NE(line.find("font resource " + file.string() + " is unreadable"), std::string::npos) << line;
    EXPECT_EQ(line.find("missing"), std::string::npos) << line;
    EXPECT_NE(line.find(fallback ? "; using system font " : "the system fallback is off"), std::string::npos)
        << line;
  }
}

TEST_F(LabelMesh, ResourceFontIsPreferredToTheSystemOne) {
  // Copied before the link exists, so this is the system's font and stays available for comparison
  // after the reset.
  const FontChoice system = *ui_font();
  // Keeps the system file's extension, so that a collection is still named as one.
  const auto file = root_ / "Fonts" / ("cjk" + system.file.extension().string());
  std::filesystem::create_directories(file.parent_path());
  std::filesystem::create_symlink(system.file, file);
  reset_ui_font();
  LogCapture log;
  const std::optional<FontChoice> chosen = ui_font();
  ASSERT_TRUE(chosen.has_value());
  // The link's own path, not its target, shows that the resource was chosen. Both lead to the same
  // file, so the face numbers can be compared.
  EXPECT_EQ(chosen->file, file);
  // In a collection, the same (Traditional Chinese) face as fontconfig picks for zh-TW.
  EXPECT_EQ(chosen->face, system.face);
  EXPECT_FALSE(log.contains_substring("using system font"));
  EXPECT_EQ(label("點數不足").mesh().size(), 4u * 6);
}

}  // namespace
}  // namespace pf::test
