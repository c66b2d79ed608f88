/*
 * Runs the opening on one worker thread. run() opens the device, loads the first clips and
 * publishes them together under the mutex, then takes files off later one by one and decodes each
 * outside the lock. stop() empties that queue and joins the thread, so it blocks for whatever step
 * is in hand.
 */
#include "audio_opening.h"

namespace pf {

AudioSystem::Opening::~Opening() { stop(); }

void AudioSystem::Opening::stop() {
  {
    // The lock is released before the join: the worker needs it to store its clip and finish.
    std::lock_guard lock(mutex);
    later.clear();
  }
  if (worker.joinable()) worker.join();
}

void AudioSystem::Opening::start(SoundFormat format, std::vector<std::filesystem::path> files,
                                 std::function<void(const std::string&)> hook) {
  worker = std::thread([this, format, files = std::move(files), hook = std::move(hook)]() mutable {
    run(format, std::move(files), hook);
  });
}

void AudioSystem::Opening::run(SoundFormat format, std::vector<std::filesystem::path> files,
                               const std::function<void(const std::string&)>& hook) {
  std::string why;
  std::unique_ptr<AudioBackend> opened = open_mixer_backend(format, why);
  std::vector<std::pair<std::filesystem::path, Clip>> loaded;
  if (opened) {
    for (const auto& file : files) {
      Clip clip;
      clip.handle = opened->load(file, clip.seconds);
      loaded.emplace_back(file, clip);
    }
  }
  // Stays alive after the hand-over: the main thread only adopts decoded clips into it.
  const AudioBackend* device = opened.get();
  {
    std::lock_guard lock(mutex);
    device_done = true;
    backend = std::move(opened);
    reason = std::move(why);
    clips = std::move(loaded);
    if (!device) {
      finished = true;
      return;
    }
  }
  for (;;) {
    std::pair<std::string, std::filesystem::path> next;
    {
      std::lock_guard lock(mutex);
      if (later.empty()) {
        finished = true;
        return;
      }
      next = std::move(later.front());
      later.pop_front();
    }
    if (hook) hook(next.first);
    std::unique_ptr<DecodedClip> clip = device->decode(next.second);
    // A null clip is stored as well, so voices waiting for the file are not left waiting.
    std::lock_guard lock(mutex);
    decoded.emplace_back(std::move(next.second), std::move(clip));
  }
}

}  // namespace pf
