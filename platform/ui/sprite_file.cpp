/*
 * Loads sprite files as textures and logs a warning once for each path that fails.
 * read_sprite_file finds the file, then either runs through its rows just to check it and learn
 * its size, or takes the decoded picture from a cache checked against the file's size and write
 * time. Warned paths and decoded pictures each have their own mutex.
 */
#include "sprite_file.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/ui/png_file.h"
#include "platform/ui/texture.h"

namespace pf::detail {
namespace {

std::mutex warned_mutex;
std::set<std::string>& warned() {
  static std::set<std::string> paths;
  return paths;
}

void warn_once(std::string_view sprite_path, const std::string& why) {
  // The root is part of the key, so the same sprite path under another root warns again.
  const std::string key = (resource_root() / std::string(sprite_path)).string();
  std::lock_guard lock(warned_mutex);
  if (!warned().insert(key).second) return;
  log_warning("sprite " + std::string(sprite_path) + " " + why);
}

// Pictures read whole, kept decoded: a headless run builds the same screens again for every
// game. A picture is used again only while its file keeps its size and time; each load still
// gets a texture of its own, as callers may draw on it.
struct Decoded {
  std::uintmax_t size = 0;
  std::filesystem::file_time_type written{};
  std::shared_ptr<const PngPicture> picture;
};
std::mutex decoded_mutex;
std::map<std::string, Decoded>& decoded() {
  static std::map<std::string, Decoded> pictures;
  return pictures;
}

std::shared_ptr<const PngPicture> read_whole(const std::filesystem::path& file, std::string& why) {
  std::error_code size_error, time_error;
  // Taken before decoding: if the file is rewritten meanwhile, the entry carries the old stamp and
  // the next load decodes again.
  const std::uintmax_t size = std::filesystem::file_size(file, size_error);
  const auto written = std::filesystem::last_write_time(file, time_error);
  const bool known = !size_error && !time_error;
  const std::string key = file.string();
  if (known) {
    std::lock_guard lock(decoded_mutex);
    auto it = decoded().find(key);
    if (it != decoded().end() && it->second.size == size && it->second.written == written) return it->second.picture;
  }
  // Decoding runs outside the lock, so two threads may both decode one file; the later result
  // replaces the entry, and shared ownership keeps the earlier one valid for its holder.
  auto picture = std::make_shared<PngPicture>();
  if (!read_png(file, *picture, why)) return nullptr;
  if (known) {
    std::lock_guard lock(decoded_mutex);
    decoded()[key] = Decoded{size, written, picture};
  }
  return picture;
}

}  // namespace

std::shared_ptr<Texture> read_sprite_file(std::string_view sprite_path, bool on_demand) {
  const auto file = find_resource(sprite_path, {".png", ""});
  if (!file) {
    warn_once(sprite_path, "not found under " + resource_root().string());
    return nullptr;
  }
  std::string why;
  if (on_demand) {
    int width = 0, height = 0;
    if (!read_png_rows(
            *file, [&](int w, int h) { width = w, height = h; }, [](int, const Color*) {}, why)) {
      warn_once(sprite_path, "could not be read: " + why);
      return nullptr;
    }
    return Texture::from_file(width, height, *file);
  }
  const std::shared_ptr<const PngPicture> picture = read_whole(*file, why);
  if (!picture) {
    warn_once(sprite_path, "could not be read: " + why);
    return nullptr;
  }
  // A copy, because the cached picture is shared and must stay unchanged.
  std::vector<Color> pixels = picture->pixels;
  return std::make_shared<Texture>(picture->width, picture->height, std::move(pixels));
}

void forget_sprite_warnings() {
  {
    // The inner block releases this lock before the other is taken, so the two are never held
    // together.
    std::lock_guard lock(warned_mutex);
    warned().clear();
  }
  std::lock_guard lock(decoded_mutex);
  decoded().clear();
}

}  // namespace pf::detail
