#pragma once
// Glyphs of the UI font at one pixel size, rasterised on first use into one atlas texture
// that starts small and grows as glyphs arrive.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/ui/texture.h"

namespace pf::detail {

class FontFace;

struct Glyph {
  // Ink rectangle in the atlas, rows counted from the top; w == 0 for blank glyphs.
  int x = 0, y = 0, w = 0, h = 0;
  float left = 0;  // ink's left edge from the pen position
  float top = 0;   // ink's top edge above the baseline
  float advance = 0;
};

// The ink of one glyph, rows from the top, and where it sits from the pen on the baseline.
struct GlyphInk {
  int width = 0, height = 0;  // 0 x 0 for a glyph without ink
  int left = 0;               // first ink column, right of the pen
  int top = 0;                // first ink row, above the baseline
  int advance = 0;
  std::vector<uint8_t> alpha;  // width * height coverage values
};

class GlyphAtlas {
 public:
  // Every atlas of a face shares it; `face` must outlive the atlas. nullptr with `why` set
  // when the face cannot be set to that size.
  static std::unique_ptr<GlyphAtlas> create(FontFace& face, int pixel_size, std::string& why);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  const Glyph& glyph(char32_t ch);
  float kerning(char32_t previous, char32_t ch) const;
  int ascent() const { return ascent_; }
  int line_skip() const { return line_skip_; }
  // The ink of a glyph as this atlas rasterises it, without placing it.
  GlyphInk ink(char32_t ch) const;

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  // Changes whenever glyph places move (the atlas was replaced): meshes built before must
  // be rebuilt. Unique across every atlas of the process.
  uint64_t generation() const { return generation_; }

 private:
  GlyphAtlas(FontFace& face, int pixel_size);
  FT_Face use_size() const;
  Glyph rasterise(char32_t ch);
  bool place(int w, int h, int& x, int& y);
  void grow();

  FontFace& face_;
  int pixel_size_;
  bool has_kerning_;
  int ascent_ = 0;
  int line_skip_ = 0;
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
