// No worker in the page: the same steps run as tasks between frames, one clip each.
#include "audio_opening.h"
#include "platform/core/worker_tasks.h"

namespace pf {

// Posted tasks can outlive this object but share the flag, and they test it before touching any
// member.
AudioSystem::Opening::~Opening() { *alive = false; }

// Nothing to wait for: a clip is decoded within one task. The next decode step finds the queue
// empty and sets finished.
void AudioSystem::Opening::stop() { later.clear(); }

void AudioSystem::Opening::start(SoundFormat format, std::vector<std::filesystem::path> files,
                                 std::function<void(const std::string&)> hook) {
  worker_tasks().post([this, flag = alive, format, files = std::move(files), hook = std::move(hook)] {
    if (!*flag) return;
    open_step(format, files);
    if (!finished) post_decode_step(hook);
  });
}

void AudioSystem::Opening::open_step(SoundFormat format, const std::vector<std::filesystem::path>& files) {
  std::string why;
  std::unique_ptr<AudioBackend> opened = open_mixer_backend(format, why);
  if (opened) {
    for (const auto& file : files) {
      Clip clip;
      clip.handle = opened->load(file, clip.seconds);
      clips.emplace_back(file, clip);
    }
  }
  device_done = true;
  finished = !opened;
  // Taken before the move; the device stays at the same address when its ownership passes on.
  decoder = opened.get();
  backend = std::move(opened);
  reason = std::move(why);
}

void AudioSystem::Opening::post_decode_step(std::function<void(const std::string&)> hook) {
  worker_tasks().post([this, flag = alive, hook = std::move(hook)] {
    if (*flag) decode_step(hook);
  });
}

void AudioSystem::Opening::decode_step(const std::function<void(const std::string&)>& hook) {
  if (later.empty() || !decoder) {
    finished = true;
    return;
  }
  std::pair<std::string, std::filesystem::path> next = std::move(later.front());
  later.pop_front();
  if (hook) hook(next.first);
  // std::move is just a cast here: decode() reads the path before emplace_back builds the pair
  // from it.
  decoded.emplace_back(std::move(next.second), decoder->decode(next.second));
  // Posted as a new task, so frames can run between clips.
  post_decode_step(hook);
}

}  // namespace pf
