#include "platform/ui/sprites.h"

#include <map>
#include <string>

#include "platform/core/resources.h"
#include "sprite_file.h"

namespace pf {
namespace {

// Keyed by root and path, so a changed resource root never serves an old picture. Misses are
// cached too: a missing sprite is looked for once.
std::map<std::string, std::shared_ptr<const Texture>>& cache() {
  static std::map<std::string, std::shared_ptr<const Texture>> sprites;
  return sprites;
}

}  // namespace

std::shared_ptr<const Texture> load_sprite(std::string_view path) {
  if (path.empty()) return nullptr;
  std::string key = (resource_root() / std::string(path)).string();
  auto it = cache().find(key);
  if (it != cache().end()) return it->second;
  // Read-only and mostly only drawn: the pixels stay in the file until someone asks.
  std::shared_ptr<const Texture> texture = detail::read_sprite_file(path, true);
  cache().emplace(std::move(key), texture);
  return texture;
}

std::shared_ptr<const Texture> read_sprite(std::string_view path) {
  if (path.empty()) return nullptr;
  return detail::read_sprite_file(path, true);
}

std::shared_ptr<const Texture> adopt_sprite(std::string_view path, std::shared_ptr<const Texture> texture) {
  if (path.empty()) return nullptr;
  std::string key = (resource_root() / std::string(path)).string();
  return cache().try_emplace(std::move(key), std::move(texture)).first->second;
}

void clear_sprite_cache() {
  cache().clear();
  detail::forget_sprite_warnings();
}

}  // namespace pf
