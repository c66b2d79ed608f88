/*
 * Finds a sprite's file and turns it into a texture that holds either the pixels or just the size
 * and path; failures give nullptr and a log line.
 */
#include "sprite_file.h"

#include <mutex>
#include <set>
#include <string>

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
  // The reason is not part of the key, so a path that was missing and later proves unreadable
  // stays silent until forget_sprite_warnings runs. Under another resource root the same path
  // warns afresh.
  const std::string key = (resource_root() / std::string(sprite_path)).string();
  std::lock_guard lock(warned_mutex);
  if (!warned().insert(key).second) return;
  log_warning("sprite " + std::string(sprite_path) + " " + why);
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
    // Decodes every row and drops it: damage is found now, without a buffer for the whole picture
    // here.
    if (!read_png_rows(
            *file, [&](int w, int h) { width = w, height = h; }, [](int, const Color*) {}, why)) {
      warn_once(sprite_path, "could not be read: " + why);
      return nullptr;
    }
    return Texture::from_file(width, height, *file);
  }
  PngPicture picture;
  if (!read_png(*file, picture, why)) {
    warn_once(sprite_path, "could not be read: " + why);
    return nullptr;
  }
  return std::make_shared<Texture>(picture.width, picture.height, std::move(picture.pixels));
}

void forget_sprite_warnings() {
  std::lock_guard lock(warned_mutex);
  warned().clear();
}

}  // namespace pf::detail
