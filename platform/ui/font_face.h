#pragma once
// One font file mapped read-only and opened once with FreeType. The face reads its tables
// in place from the mapping, so a large collection costs only the pages glyphs touch, and
// every pixel size draws from the same face.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace pf::detail {

// FreeType's own words for an error where the library has them, else its number.
std::string font_error_text(FT_Error error);

class FontFace {
 public:
  // The face `index` of `file`; nullptr with `why` set when the file cannot be mapped or
  // holds no such face.
  static std::unique_ptr<FontFace> open(const std::filesystem::path& file, int index, std::string& why);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  FT_Face face() const { return face_; }
  // The face at `pixel_size`. One size object serves every size: switching is cheap next to
  // rasterising, and each size would keep hinting data for every sub-font of a collection.
  // False with `why` set when the face cannot take that size.
  bool set_size(int pixel_size, std::string& why);
  FT_Library library() const { return library_; }
  // Faces in the file (1 unless it is a collection).
  long face_count() const { return face_->num_faces; }
  std::string family() const { return face_->family_name ? face_->family_name : ""; }

 private:
  FontFace() = default;

  void* map_ = nullptr;
  size_t map_size_ = 0;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  int pixel_size_ = 0;
};

}  // namespace pf::detail
