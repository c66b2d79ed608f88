#pragma once
// Sprites read and made ready for upload (on a worker thread where there is one), ahead of the screens that show
// them; the frame loop uploads them one at a time in frames with time to spare.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/renderer.h"

namespace pf {

class SpriteWarmer {
 public:
  // Starts reading `paths` in order. `renderer` must outlive this object.
  SpriteWarmer(const Renderer& renderer, std::vector<std::string> paths);
  ~SpriteWarmer();
  SpriteWarmer(const SpriteWarmer&) = delete;
  SpriteWarmer& operator=(const SpriteWarmer&) = delete;

  // Puts the next sprite read into the sprite cache and uploads it, unless the cache got
  // that sprite another way meanwhile. False when none is ready yet (or none is left).
  bool upload_next(Renderer& renderer);
  // Every path has been read and uploaded.
  bool done() const;

 private:
  struct Ready {
    std::string path;
    StagedPicture staged;  // no texture: the sprite is missing or broken
  };
  // At most this many read ahead of the uploads: staged pixels are a full copy each.
  static constexpr size_t kAhead = 2;

  // The desktop's worker: reads what is unread, a few ahead of the uploads.
  void run();

  mutable std::mutex mutex_;
  std::condition_variable room_;
  std::deque<Ready> ready_;
  size_t left_;  // paths not uploaded yet
  const Renderer& reader_;
  // Not read yet. The desktop's worker takes them; the page has no worker, and each of its
  // upload_next calls (between frames) reads the next one itself.
  std::deque<std::string> unread_;
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace pf
