#include "sprite_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <mutex>
#include <set>
#include <string>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/ui/texture.h"

namespace pf::detail {
namespace {

std::mutex warned_mutex;
std::set<std::string>& warned() {
  static std::set<std::string> paths;
  return paths;
}

void warn_once(std::string_view sprite_path, const std::string& why) {
  const std::string key = (resource_root() / std::string(sprite_path)).string();
  std::lock_guard lock(warned_mutex);
  if (!warned().insert(key).second) return;
  log_warning("sprite " + std::string(sprite_path) + " " + why);
}

}  // namespace

std::shared_ptr<Texture> read_sprite_file(std::string_view sprite_path) {
  const auto file = find_resource(sprite_path, {".png", ""});
  if (!file) {
    warn_once(sprite_path, "not found under " + resource_root().string());
    return nullptr;
  }
  SDL_Surface* loaded = IMG_Load(file->string().c_str());
  if (!loaded) {
    warn_once(sprite_path, std::string("could not be read: ") + IMG_GetError());
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    warn_once(sprite_path, std::string("could not be converted: ") + SDL_GetError());
    return nullptr;
  }
  const int w = rgba->w, h = rgba->h;
  std::vector<Color> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  SDL_LockSurface(rgba);
  for (int row = 0; row < h; ++row) {
    // Files store the top row first; textures keep the bottom row first.
    const auto* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(row) * rgba->pitch;
    Color* dst = &pixels[static_cast<size_t>(h - 1 - row) * w];
    for (size_t x = 0; x < static_cast<size_t>(w); ++x)
      dst[x] = {src[4 * x], src[4 * x + 1], src[4 * x + 2], src[4 * x + 3]};
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  auto texture = std::make_shared<Texture>(w, h);
  texture->set_pixels(0, 0, w, h, pixels);
  return texture;
}

void forget_sprite_warnings() {
  std::lock_guard lock(warned_mutex);
  warned().clear();
}

}  // namespace pf::detail
