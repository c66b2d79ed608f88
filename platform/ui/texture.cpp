#include "platform/ui/texture.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/core/log.h"
#include "sprite_file.h"

namespace pf {
namespace {
std::atomic<uint64_t> next_texture_id{1};
}

Texture::Texture(int width, int height, Color fill)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill),
      id_(next_texture_id++) {}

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
  return detail::read_sprite_file(sprite_path);
}

Color Texture::get_pixel(int x, int y) const {
  if (width_ == 0 || height_ == 0) return {0, 0, 0, 0};
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Texture::set_pixel(int x, int y, Color color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = color;
}

std::vector<Color> Texture::get_pixels(int x, int y, int w, int h) const {
  w = std::max(0, w);
  h = std::max(0, h);
  std::vector<Color> out(static_cast<size_t>(w) * static_cast<size_t>(h), Color{0, 0, 0, 0});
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

}  // namespace pf
