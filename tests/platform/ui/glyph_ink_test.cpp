// Labels rasterise glyphs with the font engine directly, from one face shared by every size.
// The screens were drawn with the font library's own glyph pictures before; these tests hold
// every glyph a screen can show to exactly what that library draws: the same ink, coverage
// value for coverage value, at the same place from the pen, with the same advance, ascent
// and line skip.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/resources.h"
#include "platform/scene/object.h"
#include "platform/ui/fonts.h"
#include "platform/ui/label.h"
#include "platform/ui/texture.h"
#include "ui_fixture.h"

namespace pf::test {
namespace {

std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Code points of well-formed UTF-8 (the caption files are).
std::set<char32_t> code_points(const std::string& text) {
  std::set<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = n == 1 ? b : b & (0x3F >> (n - 1));
    for (int k = 1; k < n && i + k < text.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    if (c >= 0x20) out.insert(c);
    i += static_cast<size_t>(n);
  }
  return out;
}

// Every character of the caption files the build ships, printable ASCII, and a few of the
// Traditional Chinese texts the screens build from numbers.
std::set<char32_t> characters_to_check() {
  std::string all = "恭喜!共 3 洞點數不足：，。？！「」（）";
  for (char c = 0x20; c < 0x7F; ++c) all += c;
  for (const auto& entry : std::filesystem::directory_iterator(resource_root())) {
    if (entry.path().extension() != ".txt") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    all += text.str();
  }
  return code_points(all);
}

// What the font library draws for a glyph, cut down to its ink as the atlas keeps it.
struct Reference {
  int left = 0, top = 0, w = 0, h = 0;  // top: above the baseline
  int advance = 0;
  std::vector<uint8_t> alpha;  // rows from the top
};

Reference reference(TTF_Font* font, char32_t ch) {
  Reference r;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(font, ch, &minx, &maxx, &miny, &maxy, &advance) == 0) r.advance = advance;
  SDL_Surface* drawn = TTF_RenderGlyph32_Blended(font, ch, SDL_Color{255, 255, 255, 255});
  if (!drawn) return r;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(drawn);
  auto alpha = [&](int x, int y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                        static_cast<size_t>(y) * s->pitch);
    return static_cast<uint8_t>(row[x] >> 24);
  };
  int top = s->h, bottom = -1, lft = s->w, rgt = -1;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      if (alpha(x, y)) top = std::min(top, y), bottom = std::max(bottom, y), lft = std::min(lft, x), rgt = std::max(rgt, x);
  if (bottom >= 0) {
    // The picture's row 0 is the ascent line; its column 0 is the pen moved left by any
    // negative left bearing.
    r.w = rgt - lft + 1, r.h = bottom - top + 1;
    r.left = std::min(0, minx) + lft;
    r.top = TTF_FontAscent(font) - top;
    for (int y = top; y <= bottom; ++y)
      for (int x = lft; x <= rgt; ++x) r.alpha.push_back(alpha(x, y));
  }
  SDL_FreeSurface(s);
  return r;
}

struct Quad {
  float x0, y0, x1, y1;  // canvas
  float u0, v0, u1, v1;
};

std::vector<Quad> quads(const std::vector<UiVertex>& mesh) {
  std::vector<Quad> out;
  for (size_t i = 0; i + 6 <= mesh.size(); i += 6)
    out.push_back({mesh[i].position.x, mesh[i].position.y, mesh[i + 2].position.x, mesh[i + 2].position.y,
                   mesh[i].uv.x, mesh[i].uv.y, mesh[i + 2].uv.x, mesh[i + 2].uv.y});
  return out;
}

// The coverage under a quad's texture rectangle, rows from the top.
std::vector<uint8_t> ink_under(const Texture& atlas, const Quad& q) {
  const int x0 = static_cast<int>(std::lround(q.u0 * static_cast<float>(atlas.width())));
  const int x1 = static_cast<int>(std::lround(q.u1 * static_cast<float>(atlas.width())));
  const int y0 = static_cast<int>(std::lround(q.v0 * static_cast<float>(atlas.height())));
  const int y1 = static_cast<int>(std::lround(q.v1 * static_cast<float>(atlas.height())));
  const std::vector<Color> block = atlas.get_pixels(x0, y0, x1 - x0, y1 - y0);
  std::vector<uint8_t> out;
  for (int row = y1 - y0 - 1; row >= 0; --row)
    for (int col = 0; col < x1 - x0; ++col) out.push_back(block[static_cast<size_t>(row * (x1 - x0) + col)].a);
  return out;
}

class GlyphInk : public UiFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    // The font the game ships, from the build's resource root.
    set_resource_root(old_root_);
    reset_ui_font();
    chars_ = characters_to_check();
    const auto font = ui_font();
    ASSERT_TRUE(font.has_value()) << "a CJK font (fonts-noto-cjk) must be installed";
    ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0) << TTF_GetError();
    ref_ = TTF_OpenFontIndex(font->file.c_str(), GetParam(), font->face);
    ASSERT_NE(ref_, nullptr) << TTF_GetError();
  }
  void TearDown() override {
    if (ref_) TTF_CloseFont(ref_);
    reset_ui_font();
    UiFixture::TearDown();
  }

  int kern(char32_t a, char32_t b) { return TTF_GetFontKerningSizeGlyphs32(ref_, a, b); }

  std::set<char32_t> chars_;
  TTF_Font* ref_ = nullptr;
};

// One label "A?A" for each character: the middle glyph's ink and place, and through the
// last A the middle glyph's advance.
TEST_P(GlyphInk, EveryCaptionGlyphMatchesTheFontLibrarysOwnPicture) {
  constexpr float kHalf = 200;  // box 400 x 400, text from the top left corner
  Label& label = control("Label", {320, 480}, {2 * kHalf, 2 * kHalf})
                     .add<Label>(LabelDef{.font_size = GetParam(), .h_align = HAlign::Left, .v_align = VAlign::Top});
  // Another size built between every glyph: sizes share one face and must not leak into
  // each other.
  Label& other = control("Other", {320, 480}, {2 * kHalf, 2 * kHalf}).add<Label>(LabelDef{.font_size = GetParam() + 7});
  const float baseline = std::round(kHalf - static_cast<float>(TTF_FontAscent(ref_)));
  const Reference a = reference(ref_, U'A');
  ASSERT_GT(a.w, 0);
  std::string wrong;
  for (char32_t ch : chars_) {
    const Reference r = reference(ref_, ch);
    other.set_text(utf8(ch) + "g");
    other.mesh();
    label.set_text("A" + utf8(ch) + "A");
    const std::vector<Quad> q = quads(label.mesh());
    const size_t expected = r.w > 0 ? 3 : 2;
    const float pen = -kHalf + static_cast<float>(a.advance + kern(U'A', ch));
    const float last_pen = pen + static_cast<float>(r.advance + kern(ch, U'A'));
    bool ok = q.size() == expected && label.texture() != nullptr;
    ok = ok && q.back().x0 == last_pen + static_cast<float>(a.left);
    if (ok && r.w > 0) {
      const Quad& g = q[1];
      ok = g.x0 == pen + static_cast<float>(r.left) && g.y1 == baseline + static_cast<float>(r.top) &&
           g.x1 - g.x0 == static_cast<float>(r.w) && g.y1 - g.y0 == static_cast<float>(r.h) &&
           ink_under(*label.texture(), g) == r.alpha;
    }
    if (!ok) wrong += utf8(ch) + " (U+" + std::to_string(static_cast<uint32_t>(ch)) + ") ";
  }
  EXPECT_EQ(wrong, "") << "glyphs drawn otherwise than the font library draws them at " << GetParam() << " px";
}

TEST_P(GlyphInk, LinesAreTheFontLibrarysLineSkipApart) {
  Label& label = control("Label", {320, 480}, {400, 400}).add<Label>(LabelDef{.text = "A\nA", .font_size = GetParam()});
  const std::vector<Quad> q = quads(label.mesh());
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].y1 - q[1].y1, static_cast<float>(TTF_FontLineSkip(ref_)));
}

// The sizes the screens use, and the ends of the range they might.
INSTANTIATE_TEST_SUITE_P(Sizes, GlyphInk, ::testing::Values(12, 18, 20, 22, 24, 26, 28, 30, 32, 34, 40, 48, 66, 96),
                         [](const ::testing::TestParamInfo<int>& row) { return std::to_string(row.param) + "px"; });

}  // namespace
}  // namespace pf::test
