#include "platform/audio/audio.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "audio_backend.h"
#include "clip_length.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#ifdef __EMSCRIPTEN__
#include "platform/core/worker_tasks.h"
#endif

namespace pf {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend, bool silent)
    : backend_(std::move(backend)), silent_(silent) {}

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
#ifdef __EMSCRIPTEN__
  // No worker in the page: the same steps run as tasks between frames, one clip each.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  // Stays valid after the hand-over, as the desktop worker's: the system keeps the device.
  const AudioBackend* decoder = nullptr;
  ~Opening() { *alive = false; }
  void stop() { later.clear(); }
  void open_step(SoundFormat format, const std::vector<std::filesystem::path>& files);
  void decode_step(const std::function<void(const std::string&)>& hook);
  void post_decode_step(std::function<void(const std::string&)> hook);
#else
  std::thread worker;

  // The worker must not outlive the system; an unadopted device closes with it.
  ~Opening() { stop(); }
  // Drops what is still to decode and waits for the clip in hand, if any.
  void stop() {
    {
      std::lock_guard lock(mutex);
      later.clear();
    }
    if (worker.joinable()) worker.join();
  }
#endif
  void run(SoundFormat format, std::vector<std::filesystem::path> files,
           const std::function<void(const std::string&)>& hook);
};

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
    std::lock_guard lock(mutex);
    decoded.emplace_back(std::move(next.second), std::move(clip));
  }
}

#ifdef __EMSCRIPTEN__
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
  decoded.emplace_back(std::move(next.second), decoder->decode(next.second));
  post_decode_step(hook);
}
#endif

AudioSystem::~AudioSystem() { opening_.reset(); }

std::unique_ptr<AudioSystem> AudioSystem::create_mixer_later(SoundFormat format) {
  std::unique_ptr<AudioSystem> audio(new AudioSystem(make_silent_backend(), true));
  audio->pending_ = true;
  audio->format_ = format;
  return audio;
}

void AudioSystem::preload(std::vector<std::string> clips) {
  preload_.insert(preload_.end(), std::make_move_iterator(clips.begin()), std::make_move_iterator(clips.end()));
}

void AudioSystem::preload_later(std::vector<std::string> clips) {
  preload_later_.insert(preload_later_.end(), std::make_move_iterator(clips.begin()),
                        std::make_move_iterator(clips.end()));
}

void AudioSystem::set_decode_hook(std::function<void(const std::string& clip)> hook) { decode_hook_ = std::move(hook); }

void AudioSystem::open_device() {
  if (!pending_ || opening_) return;
  // Resource paths are resolved here: the worker touches nothing the main thread owns.
  std::vector<std::filesystem::path> files;
  for (const std::string& clip : preload_)
    if (const auto file = find_resource(clip, {".wav", ".ogg"})) files.push_back(*file);
  opening_ = std::make_unique<Opening>();
  for (const std::string& clip : preload_later_)
    if (const auto file = find_resource(clip, {".wav", ".ogg"})) {
      opening_->later.emplace_back(clip, *file);
      queued_.insert(*file);
    }
#ifdef __EMSCRIPTEN__
  worker_tasks().post([opening = opening_.get(), flag = opening_->alive, format = format_, files = std::move(files),
                       hook = decode_hook_] {
    if (!*flag) return;
    opening->open_step(format, files);
    if (!opening->finished) opening->post_decode_step(hook);
  });
#else
  opening_->worker =
      std::thread([opening = opening_.get(), format = format_, files = std::move(files), hook = decode_hook_]() mutable {
        opening->run(format, std::move(files), hook);
      });
#endif
}

void AudioSystem::finish_opening() {
  if (!opening_) return;
  opening_->stop();
  take_from_worker();
  opening_.reset();
  // What the worker did not get to loads when played, as without it; a sound waiting for
  // one of those starts now.
  queued_.clear();
  for (size_t i = 0; i < voices_.size(); ++i) {
    Voice& v = voices_[i];
    if (v.waiting.empty()) continue;
    const std::filesystem::path file = std::move(v.waiting);
    v.waiting.clear();
    start(static_cast<int>(i), load_clip(v.clip, file, true));
  }
}

void AudioSystem::take_from_worker() {
  if (!opening_) return;
  std::vector<std::pair<std::filesystem::path, std::unique_ptr<DecodedClip>>> decoded;
  bool finished = false;
  {
    std::lock_guard lock(opening_->mutex);
    if (!opening_->device_done) return;
    if (pending_) adopt_device(*opening_);
    decoded.swap(opening_->decoded);
    finished = opening_->finished;
  }
  for (auto& [file, clip] : decoded) {
    queued_.erase(file);
    Clip loaded;
    if (clip) {
      loaded.seconds = clip->seconds;
      loaded.handle = backend_->adopt(std::move(clip));
    }
    const Clip& kept = clips_.emplace(file, loaded).first->second;
    for (size_t i = 0; i < voices_.size(); ++i) {
      Voice& v = voices_[i];
      if (v.waiting != file) continue;
      v.waiting.clear();
      if (kept.handle < 0) warn_undecodable(v.clip, file);
      start(static_cast<int>(i), kept.handle >= 0 ? &kept : nullptr);
    }
  }
  if (finished) {
    opening_->stop();
    opening_.reset();
  }
}

void AudioSystem::adopt_device(Opening& opened) {
  pending_ = false;
  if (!opened.backend) {
    log_info("Audio: no sound device (" + opened.reason + "); continuing without sound");
    return;
  }
  // Sounds that ran silently stop here; clips decoded for the silent back end are decoded
  // again by the device when next played.
  backend_ = std::move(opened.backend);
  silent_ = false;
  clips_.clear();
  for (const auto& [file, clip] : opened.clips) clips_.emplace(file, clip);
  backend_->grow_voices(static_cast<int>(voices_.size()));
  for (size_t i = 0; i < voices_.size(); ++i) {
    if (!voices_[i].open) continue;
    voices_[i].clip.clear();
    backend_->set_volume(static_cast<int>(i), voices_[i].volume);
  }
}

std::unique_ptr<AudioSystem> AudioSystem::create_silent() {
  return std::unique_ptr<AudioSystem>(new AudioSystem(make_silent_backend(), true));
}

std::unique_ptr<AudioSystem> AudioSystem::create_mixer(SoundFormat format) {
  std::string reason;
  if (auto backend = open_mixer_backend(format, reason))
    return std::unique_ptr<AudioSystem>(new AudioSystem(std::move(backend), false));
  log_info("Audio: no sound device (" + reason + "); continuing without sound");
  return create_silent();
}

bool AudioSystem::valid(int voice) const {
  return voice >= 0 && voice < static_cast<int>(voices_.size()) && voices_[static_cast<size_t>(voice)].open;
}

int AudioSystem::open_voice() {
  int voice;
  if (!free_voices_.empty()) {
    // The lowest free id first, so runs that create the same sources get the same voices.
    voice = *free_voices_.begin();
    free_voices_.erase(free_voices_.begin());
  } else {
    voice = static_cast<int>(voices_.size());
    voices_.emplace_back();
    backend_->grow_voices(static_cast<int>(voices_.size()));
  }
  voices_[static_cast<size_t>(voice)] = Voice{true, 1.0f, {}};
  return voice;
}

void AudioSystem::close_voice(int voice) {
  if (!valid(voice)) return;
  backend_->stop(voice);
  voices_[static_cast<size_t>(voice)] = Voice{};
  free_voices_.insert(voice);
}

int AudioSystem::open_voice_count() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.open; }));
}

void AudioSystem::warn_undecodable(std::string_view clip, const std::filesystem::path& file) {
  if (warned_.emplace(clip).second)
    log_warning("Audio: cannot decode clip " + std::string(clip) + " (" + file.string() + ")");
}

const AudioSystem::Clip* AudioSystem::load_clip(std::string_view clip, const std::filesystem::path& file, bool warn) {
  auto it = clips_.find(file);
  if (it == clips_.end()) {
    Clip loaded;
    loaded.handle = backend_->load(file, loaded.seconds);
    it = clips_.emplace(file, loaded).first;
  }
  if (it->second.handle < 0) {
    if (warn) warn_undecodable(clip, file);
    return nullptr;
  }
  return &it->second;
}

std::optional<std::filesystem::path> AudioSystem::clip_file(std::string_view clip, bool warn) {
  auto file = find_resource(clip, {".wav", ".ogg"});
  if (!file && warn && warned_.emplace(clip).second) log_warning("Audio: clip not found: " + std::string(clip));
  return file;
}

bool AudioSystem::waits_for_worker(const std::filesystem::path& file) const {
  return !silent_ && queued_.count(file) != 0 && clips_.count(file) == 0;
}

void AudioSystem::start(int voice, const Clip* clip) {
  Voice& v = voices_[static_cast<size_t>(voice)];
  if (!clip) {
    v.clip.clear();
    return;
  }
  backend_->play(voice, clip->handle, v.volume, paused_ || background_);
}

bool AudioSystem::play(int voice, std::string_view clip) {
  if (!valid(voice)) return false;
  Voice& v = voices_[static_cast<size_t>(voice)];
  // The new clip replaces the old one even when it turns out to be missing.
  backend_->stop(voice);
  v.clip.clear();
  v.waiting.clear();
  const auto file = clip_file(clip, true);
  if (!file) return false;
  if (waits_for_worker(*file)) {
    // Decoding it here would stall the frame: it starts when the worker hands it over,
    // and goes next if the worker has not started on it.
    v.clip = std::string(clip);
    v.waiting = *file;
    if (!opening_) return true;
    std::lock_guard lock(opening_->mutex);
    auto& later = opening_->later;
    const auto it = std::find_if(later.begin(), later.end(), [&](const auto& e) { return e.second == *file; });
    if (it != later.end() && it != later.begin()) std::rotate(later.begin(), it, std::next(it));
    return true;
  }
  const Clip* loaded = load_clip(clip, *file, true);
  if (!loaded) return false;
  v.clip = std::string(clip);
  start(voice, loaded);
  return true;
}

void AudioSystem::stop(int voice) {
  if (!valid(voice)) return;
  voices_[static_cast<size_t>(voice)].waiting.clear();
  backend_->stop(voice);
}

void AudioSystem::set_volume(int voice, float volume) {
  if (!valid(voice)) return;
  const float clamped = std::clamp(volume, 0.0f, 1.0f);
  voices_[static_cast<size_t>(voice)].volume = clamped;
  backend_->set_volume(voice, clamped);
}

float AudioSystem::volume(int voice) const {
  return valid(voice) ? voices_[static_cast<size_t>(voice)].volume : 0.0f;
}

bool AudioSystem::playing(int voice) const {
  return valid(voice) && (!voices_[static_cast<size_t>(voice)].waiting.empty() || backend_->playing(voice));
}

std::string AudioSystem::playing_clip(int voice) const {
  return playing(voice) ? voices_[static_cast<size_t>(voice)].clip : std::string();
}

bool AudioSystem::voice_paused(int voice) const {
  if (!valid(voice)) return false;
  // A sound waiting for its clip starts held if the hold is still on then.
  if (!voices_[static_cast<size_t>(voice)].waiting.empty()) return paused_ || background_;
  return backend_->paused(voice);
}

std::optional<double> AudioSystem::clip_seconds(std::string_view clip) {
  const auto file = clip_file(clip, false);
  if (!file) return std::nullopt;
  // Not decoded yet: its header tells, without stalling the frame.
  if (waits_for_worker(*file)) return file->extension() == ".ogg" ? ogg_vorbis_seconds(*file) : wav_seconds(*file);
  const Clip* loaded = load_clip(clip, *file, false);
  if (!loaded) return std::nullopt;
  return loaded->seconds;
}

void AudioSystem::pause_all() {
  if (paused_) return;
  paused_ = true;
  if (!background_) backend_->pause_all();
}

void AudioSystem::resume_all() {
  if (!paused_) return;
  paused_ = false;
  if (!background_) backend_->resume_all();
}

void AudioSystem::set_background(bool background) {
  if (background == background_) return;
  background_ = background;
  if (paused_) return;  // held already, and stays held
  if (background) {
    backend_->pause_all();
  } else {
    backend_->resume_all();
  }
}

void AudioSystem::update(double game_time) {
  take_from_worker();
  backend_->update(game_time);
}

}  // namespace pf
