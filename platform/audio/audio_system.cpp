#include "platform/audio/audio.h"

#include <algorithm>
#include <future>
#include <thread>
#include <utility>

#include "audio_backend.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace pf {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend, bool silent)
    : backend_(std::move(backend)), silent_(silent) {}

namespace {
// What the worker hands over: the open device and the clips it decoded, by file.
struct Opened {
  std::unique_ptr<AudioBackend> backend;
  std::string reason;  // why no device opened
  std::map<std::filesystem::path, std::pair<int, double>> clips;  // handle and seconds
};
}  // namespace

struct AudioSystem::Opening {
  std::future<Opened> result;
  std::thread worker;
  // The worker must not outlive the system; an unadopted device closes with it.
  ~Opening() {
    if (worker.joinable()) worker.join();
  }
};

AudioSystem::~AudioSystem() { opening_.reset(); }

std::unique_ptr<AudioSystem> AudioSystem::create_mixer_later() {
  std::unique_ptr<AudioSystem> audio(new AudioSystem(make_silent_backend(), true));
  audio->pending_ = true;
  return audio;
}

void AudioSystem::preload(std::vector<std::string> clips) {
  preload_.insert(preload_.end(), std::make_move_iterator(clips.begin()), std::make_move_iterator(clips.end()));
}

void AudioSystem::open_device() {
  if (!pending_ || opening_) return;
  // Resource paths are resolved here: the worker touches nothing the main thread owns.
  std::vector<std::filesystem::path> files;
  for (const std::string& clip : preload_)
    if (const auto file = find_resource(clip, {".wav", ".ogg"})) files.push_back(*file);
  std::packaged_task<Opened()> task([files = std::move(files)] {
    Opened opened;
    opened.backend = open_mixer_backend(opened.reason);
    if (!opened.backend) return opened;
    for (const auto& file : files) {
      double seconds = 0;
      const int handle = opened.backend->load(file, seconds);
      opened.clips.emplace(file, std::pair{handle, seconds});
    }
    return opened;
  });
  opening_ = std::make_unique<Opening>();
  opening_->result = task.get_future();
  opening_->worker = std::thread(std::move(task));
}

void AudioSystem::finish_opening() { adopt_device(true); }

void AudioSystem::adopt_device(bool wait) {
  if (!opening_) return;
  if (!wait && opening_->result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  Opened opened = opening_->result.get();
  opening_.reset();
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
  for (const auto& [file, clip] : opened.clips) clips_.emplace(file, Clip{clip.first, clip.second});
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

std::unique_ptr<AudioSystem> AudioSystem::create_mixer() {
  std::string reason;
  if (auto backend = open_mixer_backend(reason))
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

const AudioSystem::Clip* AudioSystem::find_clip(std::string_view clip, bool warn) {
  const auto file = find_resource(clip, {".wav", ".ogg"});
  if (!file) {
    if (warn && warned_.emplace(clip).second) log_warning("Audio: clip not found: " + std::string(clip));
    return nullptr;
  }
  auto it = clips_.find(*file);
  if (it == clips_.end()) {
    Clip loaded;
    loaded.handle = backend_->load(*file, loaded.seconds);
    it = clips_.emplace(*file, loaded).first;
  }
  if (it->second.handle < 0) {
    if (warn && warned_.emplace(clip).second)
      log_warning("Audio: cannot decode clip " + std::string(clip) + " (" + file->string() + ")");
    return nullptr;
  }
  return &it->second;
}

bool AudioSystem::play(int voice, std::string_view clip) {
  if (!valid(voice)) return false;
  Voice& v = voices_[static_cast<size_t>(voice)];
  // The new clip replaces the old one even when it turns out to be missing.
  backend_->stop(voice);
  v.clip.clear();
  const Clip* loaded = find_clip(clip, true);
  if (!loaded) return false;
  backend_->play(voice, loaded->handle, v.volume, paused_ || background_);
  v.clip = std::string(clip);
  return true;
}

void AudioSystem::stop(int voice) {
  if (valid(voice)) backend_->stop(voice);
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

bool AudioSystem::playing(int voice) const { return valid(voice) && backend_->playing(voice); }

std::string AudioSystem::playing_clip(int voice) const {
  return playing(voice) ? voices_[static_cast<size_t>(voice)].clip : std::string();
}

bool AudioSystem::voice_paused(int voice) const { return valid(voice) && backend_->paused(voice); }

std::optional<double> AudioSystem::clip_seconds(std::string_view clip) {
  const Clip* loaded = find_clip(clip, false);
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
  adopt_device(false);
  backend_->update(game_time);
}

}  // namespace pf
