/*
 * Holds a picture as pixels stored bottom row first, or as a size and a file path whose pixels are
 * decoded when wanted. The pixel accessors call read_in before they touch pixels_, and read_file
 * fills it at most once. read_rows_from_top can instead stream from the file without keeping
 * anything. width_ and height_ stay as first noted: a file that no longer decodes or has changed
 * size becomes a transparent picture of that size.
 */
#include "platform/ui/texture.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/core/log.h"
#include "platform/ui/png_file.h"
#include "sprite_file.h"

namespace pf {
namespace {
std::atomic<uint64_t> next_texture_id{1};
}

// pixels_ is sized from the clamped width_ and height_, so the class must declare both before it.
Texture::Texture(int width, int height, Color fill)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill),
      id_(next_texture_id++) {}

// A wrong pixel count is logged and gives a transparent picture of the asked size: 2x2 with 3
// pixels becomes four transparent ones. Indexing relies on pixels_ matching the size.
Texture::Texture(int width, int height, std::vector<Color>&& pixels) : Texture(0, 0) {
  const int w = std::max(0, width), h = std::max(0, height);
  if (pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) {
    log_error("texture " + std::to_string(w) + "x" + std::to_string(h) + " given " + std::to_string(pixels.size()) +
              " pixels");
    pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), Color{0, 0, 0, 0});
  }
  width_ = w;
  height_ = h;
  pixels_ = std::move(pixels);
}

std::shared_ptr<Texture> Texture::load(std::string_view sprite_path) {
  return detail::read_sprite_file(sprite_path, false);
}

std::shared_ptr<Texture> Texture::from_file(int width, int height, std::filesystem::path file) {
  // Built as 0x0 so that no pixels are allocated; until they are read in, pixels_ is empty
  // although the size is not.
  auto t = std::make_shared<Texture>(0, 0);
  t->width_ = std::max(0, width);
  t->height_ = std::max(0, height);
  t->file_ = std::move(file);
  return t;
}

void Texture::read_file() const {
  std::call_once(read_once_, [this] {
    PngPicture picture;
    std::string why;
    // Another size counts as a failure, because every index into pixels_ is worked out from width_
    // and height_.
    if (read_png(file_, picture, why, false) && (picture.width != width_ || picture.height != height_))
      why = "it is " + std::to_string(picture.width) + "x" + std::to_string(picture.height) + " now";
    if (why.empty()) {
      pixels_ = std::move(picture.pixels);
    } else {
      log_error("picture " + file_.string() + " could not be read again: " + why);
      pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Color{0, 0, 0, 0});
    }
    // Set last: a thread that sees true through the acquire load in read_rows_from_top also sees
    // the finished pixels_.
    read_in_.store(true, std::memory_order_release);
  });
}

void Texture::read_rows_from_top(const std::function<void(int y, const Color* pixels)>& row) const {
  // Once read in, rows must come from memory, which may hold edits the file lacks.
  if (!file_.empty() && !read_in_.load(std::memory_order_acquire)) {
    int w = -1, h = -1;
    std::string why;
    bool same_size = true;
    const bool ok = read_png_rows(
        file_,
        [&](int fw, int fh) {
          w = fw, h = fh;
          same_size = w == width_ && h == height_;
        },
        [&](int y, const Color* pixels) {
          if (same_size) row(y, pixels);
        },
        why, false);
    // A decode that fails midway has already passed on some rows; the loop below then sends them
    // all again from y 0, so the callback must bear repeats.
    if (ok && same_size) return;
    read_file();  // says what went wrong, and leaves a transparent picture in memory
  }
  // With height 4, y 0 is stored row 3.
  for (int y = 0; y < height_; ++y) row(y, pixels_.data() + static_cast<size_t>(height_ - 1 - y) * width_);
}

Color Texture::get_pixel(int x, int y) const {
  // Must precede the clamps, whose upper bound would be -1 for an empty picture. Elsewhere,
  // outside coordinates take the nearest edge pixel.
  if (width_ == 0 || height_ == 0) return {0, 0, 0, 0};
  read_in();
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Texture::set_pixel(int x, int y, Color color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  read_in();
  pixels_[static_cast<size_t>(y) * width_ + x] = color;
}

// Unlike get_pixel, places outside the picture come back transparent.
std::vector<Color> Texture::get_pixels(int x, int y, int w, int h) const {
  w = std::max(0, w);
  h = std::max(0, h);
  std::vector<Color> out(static_cast<size_t>(w) * static_cast<size_t>(h), Color{0, 0, 0, 0});
  read_in();
  for (int row = 0; row < h; ++row) {
    const int sy = y + row;
    if (sy < 0 || sy >= height_) continue;
    for (int col = 0; col < w; ++col) {
      const int sx = x + col;
      if (sx < 0 || sx >= width_) continue;
      out[static_cast<size_t>(row) * w + col] = pixels_[static_cast<size_t>(sy) * width_ + sx];
    }
  }
  return out;
}

void Texture::set_pixels(int x, int y, int w, int h, std::span<const Color> pixels) {
  if (w < 0 || h < 0 || pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) {
    log_error("texture block " + std::to_string(w) + "x" + std::to_string(h) + " given " +
              std::to_string(pixels.size()) + " pixels; nothing written");
    return;
  }
  read_in();
  for (int row = 0; row < h; ++row) {
    const int dy = y + row;
    if (dy < 0 || dy >= height_) continue;
    for (int col = 0; col < w; ++col) {
      const int dx = x + col;
      if (dx < 0 || dx >= width_) continue;
      pixels_[static_cast<size_t>(dy) * width_ + dx] = pixels[static_cast<size_t>(row) * w + col];
    }
  }
}

// The block has the same coordinates in both pictures and is clipped to both: x -2 with w 5 copies
// columns 0 to 2.
void Texture::copy_block(const Texture& from, int x, int y, int w, int h) {
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min({x + std::max(0, w), width_, from.width_});
  const int y1 = std::min({y + std::max(0, h), height_, from.height_});
  if (x0 >= x1 || y0 >= y1 || &from == this) return;
  read_in();
  from.read_in();
  for (int row = y0; row < y1; ++row)
    std::copy_n(from.pixels_.data() + static_cast<size_t>(row) * from.width_ + x0, x1 - x0,
                pixels_.data() + static_cast<size_t>(row) * width_ + x0);
}

}  // namespace pf
