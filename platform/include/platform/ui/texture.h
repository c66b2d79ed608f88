#pragma once
// A picture in memory with readable, writable pixels. Row 0 is the BOTTOM edge and x grows to
// the right, like canvas coordinates. Pixel writes become visible once apply() is called.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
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
  // A width x height picture kept in the PNG `file`, which has been read once to check it:
  // its pixels come into memory only when first asked for, so a picture that is only drawn
  // goes from the file to the renderer and is never held here. Should the file no longer
  // read then, the picture is transparent and an error line says why.
  static std::shared_ptr<Texture> from_file(int width, int height, std::filesystem::path file);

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
  // Copies the w x h block with its lower-left corner at (x, y) from `from` to the same place
  // here, a row at a time; the part outside either picture is left alone.
  void copy_block(const Texture& from, int x, int y, int w, int h);
  // Every pixel, rows bottom first.
  const std::vector<Color>& pixels() const {
    read_in();
    return pixels_;
  }
  // Hands every row to `row`, top row first, width pixels valid during the call: from
  // memory, or straight from the file of a picture not read in yet, keeping nothing. If the
  // file fails part way, the rows are handed again from the top, from memory.
  void read_rows_from_top(const std::function<void(int y, const Color* pixels)>& row) const;

  // Publishes the pixel writes: the renderer re-uploads a texture whose version changed.
  void apply() {
    ++version_;
    applied_.fetch_add(1, std::memory_order_relaxed);
  }
  uint64_t version() const { return version_; }
  // Calls of apply() on any texture so far: a window that drew since has drawn them all.
  static uint64_t applied_count() { return applied_.load(std::memory_order_relaxed); }
  // Unique for the process, never reused: keys caches that outlive the texture.
  uint64_t id() const { return id_; }

 private:
  void read_in() const {
    if (!file_.empty() && !read_in_.load(std::memory_order_acquire)) read_file();
  }
  void read_file() const;

  int width_;
  int height_;
  // Empty for a picture made in memory; otherwise the pixels are read on first use.
  std::filesystem::path file_;
  mutable std::once_flag read_once_;
  mutable std::atomic<bool> read_in_{false};
  mutable std::vector<Color> pixels_;
  uint64_t version_ = 1;
  uint64_t id_;
  static inline std::atomic<uint64_t> applied_{0};
};

}  // namespace pf
