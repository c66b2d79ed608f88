/*
 * Turns a label's text into textured quads from a glyph atlas, laid out around the label's centre
 * with y pointing up. The setters store new values and mark the mesh dirty. build_mesh then lays
 * out the lines at the requested size or a smaller one, and records the atlas texture, its
 * generation and the size drawn. content_changed compares that record with the atlas as it is now,
 * and decorate_mesh puts tinted copies of the finished quads behind the text.
 */
#include "platform/ui/label.h"

#include <algorithm>
#include <cmath>

#include "glyph_atlas.h"
#include "utf8.h"

namespace pf {
namespace {

constexpr int kMinFontSize = 1;
constexpr int kMaxFontSize = 400;

std::vector<std::u32string> split_lines(const std::u32string& text) {
  // Starting with one line means empty text still gives one empty line, and "a\r\nb\n" gives "a",
  // "b" and "".
  std::vector<std::u32string> lines(1);
  for (char32_t ch : text) {
    if (ch == U'\n')
      lines.emplace_back();
    else if (ch != U'\r')
      lines.back().push_back(ch);
  }
  return lines;
}

// Must advance the pen exactly as build_mesh does, or centred and right-aligned lines land off
// their place.
float line_width(detail::GlyphAtlas& atlas, const std::u32string& line) {
  float pen = 0;
  char32_t previous = 0;
  for (char32_t ch : line) {
    if (previous) pen += atlas.kerning(previous, ch);
    pen += atlas.glyph(ch).advance;
    previous = ch;
  }
  return pen;
}

// A copy of `source` moved by `offset`, in `color` scaled by each vertex's own alpha.
void add_copy(std::vector<UiVertex>& out, const std::vector<UiVertex>& source, Vec2 offset, Color color) {
  for (UiVertex v : source) {
    v.position = v.position + offset;
    // Alpha 128 on a vertex of alpha 128 gives 16384 / 255 = 64, so soft glyph edges stay soft in
    // the copy.
    v.color = {color.r, color.g, color.b, static_cast<uint8_t>(color.a * v.color.a / 255)};
    out.push_back(v);
  }
}

}  // namespace

// The base is initialised first, so def.color is read before def is moved from.
Label::Label(LabelDef def) : Drawable(def.color), def_(std::move(def)) {
  def_.font_size = std::clamp(def_.font_size, kMinFontSize, kMaxFontSize);
}

void Label::set_text(std::string text) {
  if (text == def_.text) return;
  def_.text = std::move(text);
  set_mesh_dirty();
}

void Label::set_font_size(int size) {
  // Clamping before comparing makes 500 followed by 600 a single change, as both become 400.
  size = std::clamp(size, kMinFontSize, kMaxFontSize);
  if (size == def_.font_size) return;
  def_.font_size = size;
  set_mesh_dirty();
}

void Label::set_alignment(HAlign h, VAlign v) {
  if (h == def_.h_align && v == def_.v_align) return;
  def_.h_align = h;
  def_.v_align = v;
  set_mesh_dirty();
}

void Label::set_outline(int width, Color color) {
  def_.outline_width = std::max(0, width);
  def_.outline_color = color;
  set_mesh_dirty();
}

void Label::set_shadow(Vec2 offset, Color color) {
  def_.shadow_offset = offset;
  def_.shadow_color = color;
  set_mesh_dirty();
}

void Label::set_shrink_to_fit(bool on) {
  if (on == def_.shrink_to_fit) return;
  def_.shrink_to_fit = on;
  set_mesh_dirty();
}

bool Label::content_changed() const {
  // Asks at the size last drawn, which shrinking may have made smaller than font_size. A missing
  // atlas counts as generation 0, the value build_mesh stores in that case.
  const detail::GlyphAtlas* atlas = detail::glyph_atlas(drawn_font_size());
  return (atlas ? atlas->generation() : 0) != atlas_generation_;
}

void Label::build_mesh(std::vector<UiVertex>& out) {
  drawn_size_ = def_.font_size;
  detail::GlyphAtlas* atlas = detail::glyph_atlas(drawn_size_);
  if (!atlas) {
    atlas_texture_.reset();
    atlas_generation_ = 0;
    return;
  }
  const std::vector<std::u32string> lines = split_lines(detail::decode_utf8(def_.text));
  // Rasterise everything first: a new glyph may grow the atlas and move every coordinate.
  std::vector<float> widths;
  auto measure = [&] {
    widths.clear();
    for (const auto& line : lines) widths.push_back(line_width(*atlas, line));
  };
  measure();
  if (def_.shrink_to_fit) {
    // Glyphs do not scale exactly with the size: step down until the widest line fits.
    const float room = size().x - 2 * static_cast<float>(def_.outline_width);
    constexpr int kSmallest = 6;
    // With no room left inside the outline the loop is skipped and the text keeps its full size.
    // After eight tries the last size stands, fitting or not.
    for (int tries = 0; tries < 8 && room > 0; ++tries) {
      const float widest = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
      if (widest <= room || drawn_size_ <= kSmallest) break;
      // Size 40 with a widest line of 300 in a room of 200 goes to 26. The min with one size less
      // guarantees progress when the ratio alone would round back to the same size.
      const int smaller = std::max(kSmallest, std::min(drawn_size_ - 1, static_cast<int>(drawn_size_ * room / widest)));
      detail::GlyphAtlas* next = detail::glyph_atlas(smaller);
      // The current atlas, size and widths still belong together here, so layout goes on with
      // them.
      if (!next) break;
      atlas = next;
      drawn_size_ = smaller;
      measure();
    }
  }
  atlas_texture_ = atlas->texture();
  atlas_generation_ = atlas->generation();
  const float tex_w = static_cast<float>(atlas_texture_->width());
  const float tex_h = static_cast<float>(atlas_texture_->height());

  const Vec2 box = size();
  const float skip = static_cast<float>(atlas->line_skip());
  const float block_h = skip * static_cast<float>(lines.size());
  // For a box 100 high and two lines of skip 20, the block's top lies at 20 when centred, 50 for
  // Top and -10 for Bottom.
  float block_top = block_h / 2;
  if (def_.v_align == VAlign::Top) block_top = box.y / 2;
  if (def_.v_align == VAlign::Bottom) block_top = block_h - box.y / 2;

  // Whole pixels keep glyphs crisp at scale 1; round once so every line is one skip apart.
  const float first_baseline = std::round(block_top - static_cast<float>(atlas->ascent()));
  for (size_t i = 0; i < lines.size(); ++i) {
    const float baseline = first_baseline - skip * static_cast<float>(i);
    float pen = -widths[i] / 2;
    if (def_.h_align == HAlign::Left) pen = -box.x / 2;
    if (def_.h_align == HAlign::Right) pen = box.x / 2 - widths[i];
    pen = std::round(pen);
    char32_t previous = 0;
    for (char32_t ch : lines[i]) {
      if (previous) pen += atlas->kerning(previous, ch);
      const detail::Glyph& g = atlas->glyph(ch);
      if (g.w > 0) {
        const Vec2 lo{pen + g.left, baseline + g.top - static_cast<float>(g.h)};
        const Vec2 hi{lo.x + static_cast<float>(g.w), baseline + g.top};
        // Glyph rows count down from the atlas's top while v counts up: a 16-pixel glyph at row 0
        // of a 64-pixel atlas spans v 0.75 to 1.
        const Vec2 uv_lo{static_cast<float>(g.x) / tex_w, 1 - static_cast<float>(g.y + g.h) / tex_h};
        const Vec2 uv_hi{static_cast<float>(g.x + g.w) / tex_w, 1 - static_cast<float>(g.y) / tex_h};
        add_quad(out, lo, hi, uv_lo, uv_hi, color());
      }
      pen += g.advance;
      previous = ch;
    }
  }
}

void Label::decorate_mesh(std::vector<UiVertex>& vertices) {
  const bool shadow = def_.shadow_offset.x != 0 || def_.shadow_offset.y != 0;
  if (vertices.empty() || (!shadow && def_.outline_width <= 0)) return;
  // Back to front: shadow, outline, then the text itself.
  std::vector<UiVertex> out;
  if (shadow) add_copy(out, vertices, def_.shadow_offset, def_.shadow_color);
  // Eight copies, diagonals included, surround the text; with a shadow as well the mesh grows to
  // ten times its vertices.
  if (def_.outline_width > 0) {
    const float w = static_cast<float>(def_.outline_width);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx || dy)
          add_copy(out, vertices, {w * static_cast<float>(dx), w * static_cast<float>(dy)},
                   def_.outline_color);
  }
  out.insert(out.end(), vertices.begin(), vertices.end());
  vertices = std::move(out);
}

}  // namespace pf
