#include "glyph_atlas.h"

#include <algorithm>
#include <atomic>

#include "font_face.h"
#include "platform/core/log.h"

namespace pf::detail {
namespace {
constexpr int kPadding = 1;  // keeps filtered sampling from bleeding into a neighbour
// Small to start with: most sizes hold a handful of glyphs, and the atlas grows on demand.
constexpr int kFirstSize = 64;
constexpr int kMaxSize = 4096;
std::atomic<uint64_t> generation_counter{1};

// Whole pixels from FreeType's 26.6 fixed point, rounded up.
int ceil_26_6(FT_Pos v) { return static_cast<int>(((v + 63) & -64) / 64); }

// Coverage 0..255 of one pixel, whatever depth the font engine rendered at.
uint8_t coverage(const FT_Bitmap& bitmap, int x, int y) {
  const int pitch = bitmap.pitch;
  const unsigned char* row = pitch >= 0 ? bitmap.buffer + static_cast<ptrdiff_t>(y) * pitch
                                        : bitmap.buffer + static_cast<ptrdiff_t>(bitmap.rows - 1 - y) * -pitch;
  switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_MONO:
      return (row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
    case FT_PIXEL_MODE_GRAY:
      if (bitmap.num_grays == 256 || bitmap.num_grays < 2) return row[x];
      return static_cast<uint8_t>(row[x] * 255 / (bitmap.num_grays - 1));
    default:
      return 0;
  }
}

}  // namespace

uint64_t next_atlas_generation() { return ++generation_counter; }

std::unique_ptr<GlyphAtlas> GlyphAtlas::create(FontFace& face, int pixel_size, std::string& why) {
  if (!face.set_size(pixel_size, why)) return nullptr;
  return std::unique_ptr<GlyphAtlas>(new GlyphAtlas(face, pixel_size));
}

GlyphAtlas::GlyphAtlas(FontFace& face, int pixel_size)
    : face_(face),
      pixel_size_(pixel_size),
      has_kerning_(FT_HAS_KERNING(face.face())),
      texture_(std::make_shared<Texture>(kFirstSize, kFirstSize)),
      generation_(next_atlas_generation()) {
  const FT_Face f = use_size();
  const FT_Fixed scale = f->size->metrics.y_scale;
  ascent_ = ceil_26_6(FT_MulFix(f->ascender, scale));
  line_skip_ = ceil_26_6(FT_MulFix(f->height, scale));
}

GlyphAtlas::~GlyphAtlas() = default;

// The face is shared by every size; this atlas sets its own before each use (it took
// that size once already, so it takes it again).
FT_Face GlyphAtlas::use_size() const {
  std::string why;
  face_.set_size(pixel_size_, why);
  return face_.face();
}

float GlyphAtlas::kerning(char32_t previous, char32_t ch) const {
  if (!has_kerning_) return 0;
  const FT_Face f = use_size();
  FT_Vector delta{};
  if (FT_Get_Kerning(f, FT_Get_Char_Index(f, previous), FT_Get_Char_Index(f, ch), FT_KERNING_DEFAULT, &delta))
    return 0;
  return static_cast<float>(delta.x >> 6);
}

const Glyph& GlyphAtlas::glyph(char32_t ch) {
  auto it = glyphs_.find(ch);
  if (it != glyphs_.end()) return it->second;
  return glyphs_.emplace(ch, rasterise(ch)).first->second;
}

GlyphInk GlyphAtlas::ink(char32_t ch) const {
  GlyphInk out;
  const FT_Face f = use_size();
  if (FT_Load_Glyph(f, FT_Get_Char_Index(f, ch), FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL)) return out;
  FT_GlyphSlot slot = f->glyph;
  out.advance = ceil_26_6(slot->metrics.horiAdvance);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) return out;
  const FT_Bitmap& bitmap = slot->bitmap;
  const int rows = static_cast<int>(bitmap.rows), cols = static_cast<int>(bitmap.width);
  // Keep only the ink: the rendered box may have blank edges.
  int top = rows, bottom = -1, lft = cols, rgt = -1;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x)
      if (coverage(bitmap, x, y)) {
        top = std::min(top, y), bottom = std::max(bottom, y);
        lft = std::min(lft, x), rgt = std::max(rgt, x);
      }
  if (bottom < 0) return out;
  out.width = rgt - lft + 1;
  out.height = bottom - top + 1;
  out.left = slot->bitmap_left + lft;
  out.top = slot->bitmap_top - top;
  out.alpha.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.alpha[static_cast<size_t>(y) * out.width + x] = coverage(bitmap, lft + x, top + y);
  return out;
}

Glyph GlyphAtlas::rasterise(char32_t ch) {
  const GlyphInk ink = this->ink(ch);
  Glyph g;
  g.advance = static_cast<float>(ink.advance);
  if (ink.width == 0) return g;
  int ax = 0, ay = 0;
  if (!place(ink.width, ink.height, ax, ay)) {
    log_error("glyph atlas full: a character is left out");
    return g;
  }
  g.x = ax, g.y = ay, g.w = ink.width, g.h = ink.height;
  g.left = static_cast<float>(ink.left);
  g.top = static_cast<float>(ink.top);
  std::vector<Color> block(ink.alpha.size());
  for (int row = 0; row < ink.height; ++row)  // texture rows run bottom first
    for (int col = 0; col < ink.width; ++col)
      block[static_cast<size_t>(ink.height - 1 - row) * ink.width + col] = {
          255, 255, 255, ink.alpha[static_cast<size_t>(row) * ink.width + col]};
  texture_->set_pixels(ax, texture_->height() - ay - ink.height, ink.width, ink.height, block);
  texture_->apply();
  return g;
}

bool GlyphAtlas::place(int w, int h, int& x, int& y) {
  const int pw = w + kPadding, ph = h + kPadding;
  if (pw > kMaxSize || ph > kMaxSize) return false;
  for (;;) {
    if (shelf_x_ + pw > texture_->width()) {  // next shelf
      shelf_y_ += shelf_h_;
      shelf_x_ = 0;
      shelf_h_ = 0;
    }
    if (shelf_x_ + pw <= texture_->width() && shelf_y_ + ph <= texture_->height()) {
      x = shelf_x_;
      y = shelf_y_;
      shelf_x_ += pw;
      shelf_h_ = std::max(shelf_h_, ph);
      return true;
    }
    if (texture_->height() >= kMaxSize && texture_->width() >= kMaxSize) return false;
    grow();
  }
}

// Doubles the atlas, keeping every glyph at the same place counted from the top; the new
// texture gets a new generation so labels rebuild their texture coordinates.
void GlyphAtlas::grow() {
  const int old_w = texture_->width(), old_h = texture_->height();
  const int new_w = old_w < old_h ? old_w * 2 : old_w;
  const int new_h = old_w < old_h ? old_h : old_h * 2;
  auto bigger = std::make_shared<Texture>(new_w, new_h);
  bigger->set_pixels(0, new_h - old_h, old_w, old_h, texture_->pixels());
  bigger->apply();
  texture_ = std::move(bigger);
  generation_ = next_atlas_generation();
}

}  // namespace pf::detail
