// The desktop reads sprites on a worker thread, a few ahead of the frame loop's uploads.
#include "platform/runtime/sprite_warmer.h"

#include <utility>

#include "platform/ui/sprites.h"

namespace pf {

SpriteWarmer::SpriteWarmer(const Renderer& renderer, std::vector<std::string> paths)
    : left_(paths.size()), reader_(renderer), unread_(paths.begin(), paths.end()) {
  worker_ = std::thread([this] { run(); });
}

SpriteWarmer::~SpriteWarmer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  room_.notify_all();
  worker_.join();
}

// Only the worker touches unread_ once it runs.
void SpriteWarmer::run() {
  while (!unread_.empty()) {
    {
      std::unique_lock lock(mutex_);
      room_.wait(lock, [this] { return stop_ || ready_.size() < kAhead; });
      if (stop_) return;
    }
    Ready ready{std::move(unread_.front()), {}};
    unread_.pop_front();
    if (auto texture = read_sprite(ready.path)) ready.staged = reader_.stage(texture);
    std::lock_guard lock(mutex_);
    ready_.push_back(std::move(ready));
  }
}

bool SpriteWarmer::upload_next(Renderer& renderer) {
  Ready ready;
  {
    std::lock_guard lock(mutex_);
    if (ready_.empty()) return false;
    ready = std::move(ready_.front());
    ready_.pop_front();
    --left_;
  }
  room_.notify_one();
  if (!ready.staged.texture) return true;
  // A screen may have loaded the sprite itself meanwhile: that copy stays, this one goes.
  if (adopt_sprite(ready.path, ready.staged.texture) == ready.staged.texture) renderer.prepare(ready.staged);
  return true;
}

}  // namespace pf
