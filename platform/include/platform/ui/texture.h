#pragma once
// A picture in memory with readable, writable pixels. Row 0 is the BOTTOM edge and x grows to
// the right, like canvas coordinates. Pixel writes become visible once apply() is called.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace pf {

class Texture {
 public:
  // Negative sizes are taken as 0.
  Texture(int width, int height, Color fill = {0, 0, 0, 0});
  // Takes over `pixels` (rows bottom first); they must hold width * height colours, else
  // an error line is logged and the texture is transparent.
  Texture(int width, int height, std::vector<Color>&& pixels);
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // A fresh, writable copy of the sprite at a resource path ("Sprites/Gauge/Full", .png under
  // the resource root). Missing or unreadable: one warning line per path, nullptr.
  static std::shared_ptr<Texture> load(std::string_view sprite_path);

  int width() const { return width_; }
  int height() const { return height_; }

  // Reads outside the picture are clamped to its edge; writes outside it are ignored.
  Color get_pixel(int x, int y) const;
  void set_pixel(int x, int y, Color color);
  // A block of w x h pixels with its lower-left corner at (x, y), rows bottom first. Pixels
  // of the block outside the picture read as transparent and are skipped when written.
  std::vector<Color> get_pixels(int x, int y, int w, int h) const;
  // `pixels` must hold w * h colours; otherwise an error line is logged and nothing changes.
  void set_pixels(int x, int y, int w, int h, std::span<const Color> pixels);
  // Every pixel, rows bottom first.
  const std::vector<Color>& pixels() const { return pixels_; }

  // Publishes the pixel writes: the renderer re-uploads a texture whose version changed.
  void apply() { ++version_; }
  uint64_t version() const { return version_; }
  // Unique for the process, never reused: keys caches that outlive the texture.
  uint64_t id() const { return id_; }

 private:
  int width_;
  int height_;
  std::vector<Color> pixels_;
  uint64_t version_ = 1;
  uint64_t id_;
};

}  // namespace pf
