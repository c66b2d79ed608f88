#pragma once
// Glyphs of one font at one pixel size, rasterised on first use into one atlas texture.
#include <SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/ui/texture.h"

namespace pf::detail {

struct Glyph {
  // Ink rectangle in the atlas, rows counted from the top; w == 0 for blank glyphs.
  int x = 0, y = 0, w = 0, h = 0;
  float left = 0;  // ink's left edge from the pen position
  float top = 0;   // ink's top edge above the baseline
  float advance = 0;
};

class GlyphAtlas {
 public:
  // Takes ownership of `font`.
  explicit GlyphAtlas(TTF_Font* font);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  const Glyph& glyph(char32_t ch);
  float kerning(char32_t previous, char32_t ch) const;
  int ascent() const { return ascent_; }
  int line_skip() const { return line_skip_; }

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  // Changes whenever glyph places move (the atlas was replaced): meshes built before must
  // be rebuilt. Unique across every atlas of the process.
  uint64_t generation() const { return generation_; }

 private:
  Glyph rasterise(char32_t ch);
  bool place(int w, int h, int& x, int& y);
  void grow();

  TTF_Font* font_;
  int ascent_;
  int line_skip_;
  std::shared_ptr<Texture> texture_;
  uint64_t generation_;
  std::unordered_map<char32_t, Glyph> glyphs_;
  // Shelf packing, rows from the top.
  int shelf_x_ = 0, shelf_y_ = 0, shelf_h_ = 0;
};

// The atlas for this pixel size of the UI font, or nullptr when there is no font.
GlyphAtlas* glyph_atlas(int pixel_size);
// A fresh, process-unique generation number.
uint64_t next_atlas_generation();

}  // namespace pf::detail
