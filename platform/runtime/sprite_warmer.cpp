/*
 * Reads sprites ahead of use so that a frame loop can upload them one per upload_next call. With
 * threads, a worker reads and stages them into ready_ and upload_next takes them from the front;
 * under Emscripten upload_next does both jobs itself. The worker uses the renderer it was given,
 * so the warmer must be destroyed before that renderer.
 */
#include "platform/runtime/sprite_warmer.h"

#include <utility>

#include "platform/ui/sprites.h"

namespace pf {

#ifdef __EMSCRIPTEN__
SpriteWarmer::SpriteWarmer(const Renderer& renderer, std::vector<std::string> paths)
    : left_(paths.size()), reader_(renderer), unread_(paths.begin(), paths.end()) {}

SpriteWarmer::~SpriteWarmer() = default;

void SpriteWarmer::run(const Renderer&, const std::vector<std::string>&) {}

bool SpriteWarmer::upload_next(Renderer& renderer) {
  if (unread_.empty()) return false;
  Ready ready{std::move(unread_.front()), {}};
  unread_.pop_front();
  --left_;
  if (auto texture = read_sprite(ready.path)) ready.staged = reader_.stage(texture);
  // An unreadable sprite still counts as dealt with; false is kept for having nothing to take.
  if (!ready.staged.texture) return true;
  if (adopt_sprite(ready.path, ready.staged.texture) == ready.staged.texture) renderer.prepare(ready.staged);
  return true;
}
#else
SpriteWarmer::SpriteWarmer(const Renderer& renderer, std::vector<std::string> paths) : left_(paths.size()) {
  worker_ = std::thread([this, &renderer, paths = std::move(paths)] { run(renderer, paths); });
}

SpriteWarmer::~SpriteWarmer() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so the worker cannot miss it between testing its condition and going to
    // sleep.
    stop_ = true;
  }
  room_.notify_all();
  worker_.join();
}

void SpriteWarmer::run(const Renderer& renderer, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    {
      std::unique_lock lock(mutex_);
      room_.wait(lock, [this] { return stop_ || ready_.size() < kAhead; });
      if (stop_) return;
    }
    // Read and staged without the lock, so upload_next never waits for a file. Only this thread
    // adds to ready_, so the room found above is still there at the push.
    Ready ready{path, {}};
    if (auto texture = read_sprite(path)) ready.staged = renderer.stage(texture);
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

#endif

bool SpriteWarmer::done() const {
  std::lock_guard lock(mutex_);
  return left_ == 0;
}

}  // namespace pf
