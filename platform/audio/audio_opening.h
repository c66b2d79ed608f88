#pragma once
// The sound device opened away from the frame loop: on a worker thread on the desktop
// (desktop/audio_opening.cpp), as tasks between frames in the page (page/audio_opening.cpp).
// Private to the audio module.
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audio_backend.h"
#include "platform/audio/audio.h"

namespace pf {

// Shared by the worker and the main thread, under `mutex`: the worker opens the device,
// decodes the clips for it and hands both over; then it decodes the later clips one at a
// time, handing each over as it is done.
struct AudioSystem::Opening {
  std::mutex mutex;
  bool device_done = false;
  std::unique_ptr<AudioBackend> backend;  // until the main thread takes it; null if none opened
  std::string reason;                     // why no device opened
  std::vector<std::pair<std::filesystem::path, Clip>> clips;  // decoded with the device
  // Still to decode, next first: (resource path, file). The main thread may reorder or clear it.
  std::deque<std::pair<std::string, std::filesystem::path>> later;
  // Decoded and not yet taken (null: cannot be decoded). Declared after the back end, so
  // clips it never took are freed while its device is still open.
  std::vector<std::pair<std::filesystem::path, std::unique_ptr<DecodedClip>>> decoded;
  bool finished = false;
  // The page's tasks check that the opening is still there.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  // The page's device for its decode steps; stays valid after the hand-over, as the desktop
  // worker's: the system keeps the device.
  const AudioBackend* decoder = nullptr;
  std::thread worker;  // the desktop's

  // The worker must not outlive the system; an unadopted device closes with it.
  ~Opening();
  // Opens the device for `format` with `files` decoded, then decodes what is `later`.
  void start(SoundFormat format, std::vector<std::filesystem::path> files,
             std::function<void(const std::string&)> hook);
  // Drops what is still to decode and waits for the clip in hand, if any.
  void stop();

 private:
  // The desktop's worker, start to end.
  void run(SoundFormat format, std::vector<std::filesystem::path> files,
           const std::function<void(const std::string&)>& hook);
  // The page's steps, one task each.
  void open_step(SoundFormat format, const std::vector<std::filesystem::path>& files);
  void decode_step(const std::function<void(const std::string&)>& hook);
  void post_decode_step(std::function<void(const std::string&)> hook);
};

}  // namespace pf
