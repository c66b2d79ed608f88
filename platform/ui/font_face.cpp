/*
 * Maps a font file into memory, opens one of its faces with FreeType and switches that face
 * between pixel sizes. open() fills the object step by step, so after an early return the
 * destructor releases just what was acquired.
 */
#include "font_face.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pf::detail {

std::string font_error_text(FT_Error error) {
  const char* text = FT_Error_String(error);
  return text ? text : "font engine error " + std::to_string(error);
}

std::unique_ptr<FontFace> FontFace::open(const std::filesystem::path& file, int index, std::string& why) {
  std::unique_ptr<FontFace> font(new FontFace);
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
    why = "not a font file";
    ::close(fd);
    return nullptr;
  }
  void* map = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  // close() may overwrite errno, so the result of mmap is kept first.
  const int map_errno = errno;
  ::close(fd);  // the mapping keeps the file
  if (map == MAP_FAILED) {
    why = std::strerror(map_errno);
    return nullptr;
  }
  font->map_ = map;
  font->map_size_ = static_cast<size_t>(st.st_size);
  if (FT_Error e = FT_Init_FreeType(&font->library_)) {
    font->library_ = nullptr;
    why = "the font engine failed to start: " + font_error_text(e);
    return nullptr;
  }
  if (FT_Error e = FT_New_Memory_Face(font->library_, static_cast<const FT_Byte*>(map),
                                      static_cast<FT_Long>(font->map_size_), index, &font->face_)) {
    font->face_ = nullptr;
    why = font_error_text(e);
    return nullptr;
  }
  return font;
}

bool FontFace::set_size(int pixel_size, std::string& why) {
  if (pixel_size == pixel_size_) return true;
  // FreeType takes 26.6 fixed point: 16 pixels are passed as 1024. With both resolutions 0 it
  // assumes 72 dpi, where a point is a pixel.
  if (FT_Error e = FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(pixel_size) * 64, 0, 0)) {
    // Matches no positive size, so the next request sets the face again instead of returning
    // early.
    pixel_size_ = 0;
    why = font_error_text(e);
    return false;
  }
  pixel_size_ = pixel_size;
  return true;
}

FontFace::~FontFace() {
  // The face belongs to the library and reads from the mapping, so the mapping goes last.
  if (face_) FT_Done_Face(face_);
  if (library_) FT_Done_FreeType(library_);
  if (map_) ::munmap(map_, map_size_);
}

}  // namespace pf::detail
