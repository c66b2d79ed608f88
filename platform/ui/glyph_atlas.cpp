#include "glyph_atlas.h"

#include <algorithm>
#include <atomic>

#include "platform/core/log.h"

namespace pf::detail {
namespace {
constexpr int kPadding = 1;  // keeps filtered sampling from bleeding into a neighbour
constexpr int kFirstSize = 256;
constexpr int kMaxSize = 4096;
std::atomic<uint64_t> generation_counter{1};
}  // namespace

uint64_t next_atlas_generation() { return ++generation_counter; }

GlyphAtlas::GlyphAtlas(TTF_Font* font)
    : font_(font),
      ascent_(TTF_FontAscent(font)),
      line_skip_(TTF_FontLineSkip(font)),
      texture_(std::make_shared<Texture>(kFirstSize, kFirstSize)),
      generation_(next_atlas_generation()) {}

GlyphAtlas::~GlyphAtlas() { TTF_CloseFont(font_); }

float GlyphAtlas::kerning(char32_t previous, char32_t ch) const {
  return static_cast<float>(TTF_GetFontKerningSizeGlyphs32(font_, previous, ch));
}

const Glyph& GlyphAtlas::glyph(char32_t ch) {
  auto it = glyphs_.find(ch);
  if (it != glyphs_.end()) return it->second;
  return glyphs_.emplace(ch, rasterise(ch)).first->second;
}

Glyph GlyphAtlas::rasterise(char32_t ch) {
  Glyph g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(font_, ch, &minx, &maxx, &miny, &maxy, &advance) == 0)
    g.advance = static_cast<float>(advance);
  SDL_Surface* s = TTF_RenderGlyph32_Blended(font_, ch, SDL_Color{255, 255, 255, 255});
  if (!s) return g;  // blank glyphs may have no picture at all
  SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888
                          ? s
                          : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) {
    SDL_FreeSurface(s);
    return g;
  }
  SDL_LockSurface(argb);
  auto alpha = [&](int x, int y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                        static_cast<size_t>(y) * argb->pitch);
    return static_cast<uint8_t>(row[x] >> 24);
  };
  // Keep only the ink. The picture's row 0 is the ascent line; its column 0 is the pen
  // position moved left by any negative left bearing.
  int top = argb->h, bottom = -1, lft = argb->w, rgt = -1;
  for (int y = 0; y < argb->h; ++y)
    for (int x = 0; x < argb->w; ++x)
      if (alpha(x, y)) {
        top = std::min(top, y), bottom = std::max(bottom, y);
        lft = std::min(lft, x), rgt = std::max(rgt, x);
      }
  if (bottom >= 0) {
    const int w = rgt - lft + 1, h = bottom - top + 1;
    int ax = 0, ay = 0;
    if (place(w, h, ax, ay)) {
      g.x = ax, g.y = ay, g.w = w, g.h = h;
      g.left = static_cast<float>(std::min(0, minx) + lft);
      g.top = static_cast<float>(ascent_ - top);
      std::vector<Color> block(static_cast<size_t>(w) * h);
      for (int row = 0; row < h; ++row)  // texture rows run bottom first
        for (int col = 0; col < w; ++col)
          block[static_cast<size_t>(h - 1 - row) * w + col] = {255, 255, 255, alpha(lft + col, top + row)};
      texture_->set_pixels(ax, texture_->height() - ay - h, w, h, block);
      texture_->apply();
    } else {
      log_error("glyph atlas full: a character is left out");
    }
  }
  SDL_UnlockSurface(argb);
  if (argb != s) SDL_FreeSurface(argb);
  SDL_FreeSurface(s);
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
