/*
 * Plays named clips on numbered voices over a replaceable back end. play() resolves a name to a
 * file, finds or loads that file's entry in clips_, and hands its back-end handle to start(). A
 * system from create_mixer_later() runs on the silent back end until open_device() starts an
 * Opening; update() then collects the device and the clips decoded for it, on the main thread. The
 * preload lists and the decode hook are read when open_device() runs, so they must be set before
 * it. A voice id indexes voices_ and the back end's voices alike.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "audio_backend.h"
#include "audio_opening.h"
#include "clip_length.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace pf {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend, bool silent)
    : backend_(std::move(backend)), silent_(silent) {}

// After the hand-over the worker decodes with the device that backend_ owns, so the opening is
// ended before backend_ is destroyed.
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
  // Nothing to do unless made by create_mixer_later(); adopt_device() clears pending_ even when no
  // device opened, so a failed try is not repeated.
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
  opening_->start(format_, std::move(files), decode_hook_);
}

void AudioSystem::finish_opening() {
  if (!opening_) return;
  // Stopped before the take, so a clip the worker had in hand is collected too.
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
    // Read under the same lock as the swap: once it is set no more clips are added, so the opening
    // can go without losing one.
    finished = opening_->finished;
  }
  for (auto& [file, clip] : decoded) {
    queued_.erase(file);
    Clip loaded;
    if (clip) {
      loaded.seconds = clip->seconds;
      loaded.handle = backend_->adopt(std::move(clip));
    }
    // emplace keeps an entry already there, as for a file in both preload lists. A file that could
    // not be decoded gets an entry too.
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

// Called with the opening's mutex held. With no device silent_ stays true, so waits_for_worker()
// answers false and sounds go on in the silent back end.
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
  // The new back end needs as many voices as voices_ holds, and the volumes of the open ones. A
  // pause needs no copying, as start() passes the hold with each sound.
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
    // With no id free the new one is the old size: after voices 0 to 2 it is 3, and the back end
    // is grown to 4.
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
  // Clears waiting as well, so a clip that arrives later does not start on a closed voice.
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

// Loads the file in the calling frame if it has no entry yet. A failure is cached with its
// negative handle, so the file is not tried again. The pointer is into clips_, which
// adopt_device() clears, so use it at once.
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
  // warn is tested before warned_ is touched, so a quiet lookup from clip_seconds() does not use
  // up the warning a later play() gives.
  if (!file && warn && warned_.emplace(clip).second) log_warning("Audio: clip not found: " + std::string(clip));
  return file;
}

bool AudioSystem::waits_for_worker(const std::filesystem::path& file) const {
  return !silent_ && queued_.count(file) != 0 && clips_.count(file) == 0;
}

// Expects a valid voice whose clip name is already set; a null clip means it cannot be played, and
// the name is taken back. A sound started during a hold starts paused.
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
  std::optional<std::filesystem::path> file;
  // The remembered path is used while the resource root is the same and the file is still in
  // clips_; otherwise the name is looked up afresh, as after adopt_device() empties clips_.
  if (const auto it = found_.find(clip);
      it != found_.end() && it->second.first == resource_root() && clips_.count(it->second.second) != 0)
    file = it->second.second;
  else
    file = clip_file(clip, true);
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
    // Moves the file to the front and keeps the order of the rest: with a, b, c queued and c
    // wanted, the queue becomes c, a, b. A file not found here is already being decoded or waits
    // to be taken.
    if (it != later.end() && it != later.begin()) std::rotate(later.begin(), it, std::next(it));
    return true;
  }
  const Clip* loaded = load_clip(clip, *file, true);
  if (!loaded) return false;
  if (auto it = found_.find(clip); it == found_.end())
    found_.emplace(std::string(clip), std::pair{resource_root(), *file});
  else if (it->second.second != *file || it->second.first != resource_root())
    it->second = {resource_root(), *file};
  v.clip = std::string(clip);
  start(voice, loaded);
  return true;
}

void AudioSystem::stop(int voice) {
  if (!valid(voice)) return;
  // Without this a stopped sound would start once its clip arrived.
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

// paused_ and background_ are separate holds, and the back end runs only with both off. After
// pause_all() and set_background(true), resume_all() clears paused_ but leaves the back end paused
// until set_background(false).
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
