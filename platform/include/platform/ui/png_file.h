#pragma once
// PNG files through libpng, with its messages in our log. Reading refuses a picture whose
// declared size is over the bound before decoding a row; writing streams rows from the
// caller's memory and checks every write and the close.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace pf {

// The largest width and height a picture file may declare.
inline constexpr int kMaxPictureSide = 4096;

struct PngPicture {
  int width = 0;
  int height = 0;
  std::vector<Color> pixels;  // bottom row first, as textures keep them
};

// Reads any PNG as 8-bit RGBA. False with `why` set when the file cannot be opened, is no
// PNG, is damaged or declares a side over kMaxPictureSide. libpng's warnings are logged
// as warning lines naming `file`, unless `log_warnings` is false.
bool read_png(const std::filesystem::path& file, PngPicture& out, std::string& why, bool log_warnings = true);

// The same reading, a row at a time: `size` once with the declared size, then `row` for
// every row, top row first, with width pixels valid during the call. Only one row is held
// (a whole picture for an interlaced file, whose rows come together at the last pass). A
// damaged file may stop after some rows; the result says so.
using PngSizeSink = std::function<void(int width, int height)>;
using PngRowSink = std::function<void(int row, const Color* pixels)>;
bool read_png_rows(const std::filesystem::path& file, const PngSizeSink& size, const PngRowSink& row,
                   std::string& why, bool log_warnings = true);

// The pixels of row `row` (0 at the top) as width x 8-bit RGBA; asked for in order, top to
// bottom, each pointer read before the next row is asked for. nullptr: the row could not be made.
using PngRowSource = std::function<const uint8_t*(int row)>;

// Writes a width x height picture row by row, at zlib's fastest level. False with `why`
// set when a row could not be made, or any write or the close failed; a partly written
// regular file is then removed.
bool write_png(const std::filesystem::path& file, int width, int height, const PngRowSource& rows,
               std::string& why);

}  // namespace pf
