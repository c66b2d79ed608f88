// No worker in the page: each upload reads its sprite first, between frames.
#include "platform/runtime/sprite_warmer.h"

#include <utility>

#include "platform/core/resources.h"
#include "platform/ui/sprites.h"

namespace pf {

SpriteWarmer::SpriteWarmer(const Renderer& renderer, std::vector<std::string> paths)
    : left_(paths.size()), reader_(renderer), unread_(paths.begin(), paths.end()) {}

SpriteWarmer::~SpriteWarmer() = default;

void SpriteWarmer::run() {}

bool SpriteWarmer::upload_next(Renderer& renderer) {
  if (unread_.empty()) return false;
  // A sprite still on its way is read once it is in, not warned about now.
  if (resources_arriving() && !find_resource(unread_.front(), {".png", ""})) return false;
  Ready ready{std::move(unread_.front()), {}};
  unread_.pop_front();
  --left_;
  if (auto texture = read_sprite(ready.path)) ready.staged = reader_.stage(texture);
  if (!ready.staged.texture) return true;
  if (adopt_sprite(ready.path, ready.staged.texture) == ready.staged.texture) renderer.prepare(ready.staged);
  return true;
}

}  // namespace pf
