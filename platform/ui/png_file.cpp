/*
 * Reads and writes PNG files through libpng, passing rows to and from callbacks given by the
 * caller. A PngContext on the stack carries the file and the first error message into libpng's own
 * callbacks. read_header, read_rows and write_rows each set a jump point, so a libpng error in
 * them becomes a false return, and the function that opened the file then frees the structs and
 * closes it. read_png is built on read_png_rows and keeps the picture bottom row first.
 */
#include "platform/ui/png_file.h"

#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/core/log.h"

namespace pf {
namespace {

static_assert(sizeof(Color) == 4, "a row of Colors is read as RGBA bytes");

// libpng reports errors by a jump out of its call; everything between the setjmp and the
// jump is plain C data, so no destructor is skipped.
struct PngContext {
  std::FILE* file = nullptr;
  const char* name = "";
  bool log_warnings = true;
  // Empty until the first error; longer messages are cut to 255 characters.
  char error[256] = {};
};

void copy_message(PngContext& ctx, const char* text) { std::snprintf(ctx.error, sizeof ctx.error, "%s", text); }

// The first message wins. on_write and on_flush store the system's reason and pass that same
// buffer to png_error, so the check also avoids copying it onto itself. libpng requires this
// handler not to return, hence the jump.
void on_error(png_structp png, png_const_charp message) {
  auto* ctx = static_cast<PngContext*>(png_get_error_ptr(png));
  if (ctx->error[0] == '\0') copy_message(*ctx, message);
  png_longjmp(png, 1);
}

void on_warning(png_structp png, png_const_charp message) {
  const auto* ctx = static_cast<const PngContext*>(png_get_error_ptr(png));
  if (!ctx->log_warnings) return;
  log_warning(std::string(ctx->name) + ": " + message);
}

void on_write(png_structp png, png_bytep data, png_size_t length) {
  auto* ctx = static_cast<PngContext*>(png_get_io_ptr(png));
  if (std::fwrite(data, 1, length, ctx->file) != length) {
    copy_message(*ctx, std::strerror(errno));
    png_error(png, ctx->error);
  }
}

void on_flush(png_structp png) {
  auto* ctx = static_cast<PngContext*>(png_get_io_ptr(png));
  if (std::fflush(ctx->file) != 0) {
    copy_message(*ctx, std::strerror(errno));
    png_error(png, ctx->error);
  }
}

// A side of exactly kMaxPictureSide is still accepted.
bool over_bound(png_uint_32 width, png_uint_32 height) {
  constexpr auto kMax = static_cast<png_uint_32>(kMaxPictureSide);
  return width > kMax || height > kMax;
}

// Reads the header and, unless the size is over the bound, sets the transforms to 8-bit
// RGBA. False on a libpng error.
bool read_header(png_structp png, png_infop info, png_uint_32& width, png_uint_32& height, int& passes) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  int depth = 0, color = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &color, nullptr, nullptr, nullptr);
  if (over_bound(width, height)) return true;  // the caller refuses it; nothing more is read
  // Turns palettes into RGB, grey of under 8 bits into 8, and transparency entries into an alpha
  // channel.
  png_set_expand(png);
  png_set_strip_16(png);
  if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // Opaque alpha goes only to pictures that have no alpha channel by now.
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The caller's buffer counts 4 bytes per pixel, so a longer row would be written past its end.
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) png_error(png, "unexpected row size");
  return true;
}

// Decodes every row and hands it on, top first. An interlaced picture is built whole
// first: its rows are complete only after the last pass.
bool read_rows(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height, int passes,
               std::vector<Color>& buffer, const PngRowSink& row) {
  // The jump point of read_header ended with that function, so a new one is needed before libpng
  // is called again.
  if (setjmp(png_jmpbuf(png))) return false;
  // Without interlacing one row of memory serves the whole picture; the sink must use or copy the
  // pixels before the next row overwrites them.
  if (passes == 1) {
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, reinterpret_cast<png_bytep>(buffer.data()), nullptr);
      row(static_cast<int>(y), buffer.data());
    }
  } else {
    // Each pass adds pixels to those of earlier passes, so a row has to come back to the same
    // memory every time.
    for (int pass = 0; pass < passes; ++pass)
      for (png_uint_32 y = 0; y < height; ++y)
        png_read_row(png, reinterpret_cast<png_bytep>(buffer.data() + static_cast<size_t>(y) * width), nullptr);
    for (png_uint_32 y = 0; y < height; ++y) row(static_cast<int>(y), buffer.data() + static_cast<size_t>(y) * width);
  }
  // Can still fail after the last row was handed on, so rows received count only once the read
  // returns true.
  png_read_end(png, info);
  return true;
}

bool write_rows(png_structp png, png_infop info, int width, int height, const PngRowSource& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  // The error pointer given at creation is the PngContext; it becomes the I/O pointer that
  // on_write and on_flush ask for.
  png_set_write_fn(png, png_get_error_ptr(png), on_write, on_flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // A screenshot is written once and looked at once: speed over size.
  png_set_compression_level(png, 1);
  // One fixed filter spares libpng from trying several on each row.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = rows(y);
    // A null row is how the source reports failure; png_error jumps back to the setjmp above.
    if (!row) png_error(png, "the picture could not be drawn");
    png_write_row(png, row);
  }
  png_write_end(png, info);
  return true;
}

bool is_regular(std::FILE* f) {
  struct stat st {};
  return ::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool read_png_rows(const std::filesystem::path& file, const PngSizeSink& size, const PngRowSink& row,
                   std::string& why, bool log_warnings) {
  PngContext ctx;
  // ctx.name points into this string, so it must outlive every libpng call.
  const std::string name = file.string();
  ctx.name = name.c_str();
  ctx.log_warnings = log_warnings;
  ctx.file = std::fopen(ctx.name, "rb");
  if (!ctx.file) {
    why = std::strerror(errno);
    return false;
  }
  png_byte signature[8] = {};
  if (std::fread(signature, 1, sizeof signature, ctx.file) != sizeof signature ||
      png_sig_cmp(signature, 0, sizeof signature) != 0) {
    std::fclose(ctx.file);
    why = "not a PNG file";
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &ctx, on_error, on_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = info != nullptr;
  png_uint_32 width = 0, height = 0;
  int passes = 1;
  if (ok) {
    png_init_io(png, ctx.file);
    // The signature was already consumed by the check above, so libpng has to continue behind it.
    png_set_sig_bytes(png, sizeof signature);
    ok = read_header(png, info, width, height, passes);
  }
  // Tested before size() and the buffer, so an oversized header causes no allocation here.
  if (ok && over_bound(width, height)) {
    why = "declares " + std::to_string(width) + "x" + std::to_string(height) + " pixels, over the " +
          std::to_string(kMaxPictureSide) + "x" + std::to_string(kMaxPictureSide) + " limit";
    ok = false;
  } else if (ok) {
    size(static_cast<int>(width), static_cast<int>(height));
    // An interlaced 100x50 picture needs 5000 Colors, a plain one just 100.
    std::vector<Color> buffer(static_cast<size_t>(width) * (passes == 1 ? 1 : height));
    ok = read_rows(png, info, width, height, passes, buffer, row);
  }
  if (!ok && why.empty()) why = ctx.error[0] ? ctx.error : "libpng could not start";
  png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
  std::fclose(ctx.file);
  return ok;
}

bool read_png(const std::filesystem::path& file, PngPicture& out, std::string& why, bool log_warnings) {
  out = {};
  const bool ok = read_png_rows(
      file,
      [&](int width, int height) {
        out.width = width;
        out.height = height;
        out.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color{});
      },
      [&](int row, const Color* pixels) {
        // Rows arrive top first: with a height of 4, row 0 is stored as row 3.
        std::copy_n(pixels, out.width, out.pixels.begin() + static_cast<ptrdiff_t>(out.height - 1 - row) * out.width);
      },
      why, log_warnings);
  // Drops rows decoded before the error, so a failed read leaves an empty picture.
  if (!ok) out = {};
  return ok;
}

bool write_png(const std::filesystem::path& file, int width, int height, const PngRowSource& rows,
               std::string& why) {
  if (width <= 0 || height <= 0) {
    why = "the picture is empty";
    return false;
  }
  PngContext ctx;
  const std::string name = file.string();
  ctx.name = name.c_str();
  ctx.file = std::fopen(ctx.name, "wb");
  if (!ctx.file) {
    why = std::strerror(errno);
    return false;
  }
  // Asked while the file is open. Only a regular file may be removed after a failure, not a device
  // or pipe given as the target.
  const bool regular = is_regular(ctx.file);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &ctx, on_error, on_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = info != nullptr && write_rows(png, info, width, height, rows);
  if (!ok) why = ctx.error[0] ? ctx.error : "libpng could not start";
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // Buffered bytes reach the file only now: the close is a write like the others.
  if (std::fclose(ctx.file) != 0 && ok) {
    // Only a write that succeeded so far takes this message; an earlier cause is kept.
    why = std::strerror(errno);
    ok = false;
  }
  if (!ok && regular) {
    // The error_code form does not throw when the removal fails, and `why` keeps the reason the
    // write failed.
    std::error_code ec;
    std::filesystem::remove(file, ec);
  }
  return ok;
}

}  // namespace pf
