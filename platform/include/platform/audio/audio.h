#pragma once
// Sound output: voices (one per audio source), clips loaded by resource path when they are
// played, and a pause of all sound. Two back ends: SDL2_mixer, one channel per voice, and a
// silent one that keeps the same state in game time so tests and headless runs can see
// what plays. Main thread only (a worker of its own may open the device and decode clips).
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace pf {

class AudioBackend;

// What the mixer mixes in; clips are decoded into it. Best the format the clips are made in.
struct SoundFormat {
  int rate = 44100;
  int channels = 2;
};

class AudioSystem {
 public:
  // No device at all: sounds "play" for their clip's length of game time.
  static std::unique_ptr<AudioSystem> create_silent();
  // SDL2_mixer on the default device. If no device opens (or another mixer system is
  // alive), the silent back end with one info line.
  static std::unique_ptr<AudioSystem> create_mixer(SoundFormat format = {});
  // SDL2_mixer opened later, off the caller's path: silent until open_device() has started
  // a worker that opens the device and decodes the clips named by preload(), and a later
  // update() has taken its result. Sounds played before that run silently, as on the
  // silent back end, and stop when the device takes over; paused and background holds
  // carry over. No device: silent for good, with the same info line as create_mixer().
  static std::unique_ptr<AudioSystem> create_mixer_later(SoundFormat format = {});
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  bool silent() const { return silent_; }
  // The device is being opened (or waits for open_device()).
  bool device_pending() const { return pending_; }

  // Clips (resource paths) to decode with the device, so their first play does not.
  void preload(std::vector<std::string> clips);
  // Clips to decode on the worker after it has handed the device over, one at a time in this
  // order. Until one is handed over (at an update()), a play of it waits without stalling
  // the frame: it starts then, held if the pause or the background holds sound, unless a
  // stop or another play on the voice came first. A waiting sound counts as playing.
  void preload_later(std::vector<std::string> clips);
  // For tests: called on the worker with each clip of preload_later() before it is decoded.
  // Set before open_device().
  void set_decode_hook(std::function<void(const std::string& clip)> hook);
  // Starts opening the device on a worker thread; once only, and only for
  // create_mixer_later(). Call it with nothing else initialising or quitting SDL.
  void open_device();
  // Waits for the worker, if any, and takes its result: before quitting SDL subsystems.
  // Clips it had not decoded yet load when played; sounds waiting for them start now.
  void finish_opening();

  // A voice plays one sound at a time. Ids are small integers, reused after closing.
  int open_voice();
  void close_voice(int voice);
  int open_voice_count() const;

  // Plays the clip at `clip` (a resource path, ".wav" or ".ogg") from its start, cutting
  // whatever the voice played. While everything is paused the sound is held and starts on
  // resume. A clip that is missing or cannot be decoded leaves the voice silent, with one
  // warning per path for the whole run. Returns whether a sound started (or is held).
  bool play(int voice, std::string_view clip);
  void stop(int voice);
  // 0 (silent) to 1 (full); applies at once and to later sounds on the voice.
  void set_volume(int voice, float volume);
  float volume(int voice) const;

  // Playing or held by the pause.
  bool playing(int voice) const;
  // The resource path of the sound that is playing (or held) on the voice, else empty.
  std::string playing_clip(int voice) const;
  // The voice has a sound that the pause holds.
  bool voice_paused(int voice) const;

  // Length of a clip in seconds, loading it if need be (from its file's header if the worker
  // has yet to decode it); nullopt if it is missing or cannot be decoded (without a warning:
  // nothing is played).
  std::optional<double> clip_seconds(std::string_view clip);

  // Where the player hears from, for sources with a distance falloff: in front of the
  // board's centre, as far out as the board is tall.
  Vec3 listener() const { return listener_; }
  void set_listener(Vec3 position) { listener_ = position; }

  // The game's own pause of every sound (its sound switch).
  void pause_all();
  void resume_all();
  bool paused() const { return paused_; }
  // The app in the background holds every sound as well, apart from the game's pause:
  // coming back resumes sound only if the game had not paused it meanwhile.
  void set_background(bool background);
  bool background() const { return background_; }

  // Once per frame, after the frame's hooks, with the frame's game time. Sounds started
  // or paused during a frame count as started or paused at that frame's time.
  void update(double game_time);

 private:
  struct Clip {
    int handle = -1;  // the back end's, -1 if it cannot be decoded
    double seconds = 0;
  };
  struct Voice {
    bool open = false;
    float volume = 1;
    std::string clip;  // what was last started
    std::filesystem::path waiting;  // the file of `clip` while the worker decodes it
  };

  struct Opening;

  AudioSystem(std::unique_ptr<AudioBackend> backend, bool silent);
  // Takes what the worker has handed over: the device once it is there, then decoded clips.
  void take_from_worker();
  // Switches to the worker's device, if it opened one (called with its lock held).
  void adopt_device(Opening& opened);
  bool valid(int voice) const;
  // The file of a resource path (warning once when `warn` and there is none).
  std::optional<std::filesystem::path> clip_file(std::string_view clip, bool warn);
  // The loaded clip for a file, loading it now if need be, or nullptr (warning once when `warn`).
  const Clip* load_clip(std::string_view clip, const std::filesystem::path& file, bool warn);
  void warn_undecodable(std::string_view clip, const std::filesystem::path& file);
  // The worker will hand the file's clip over; playing it must wait for that.
  bool waits_for_worker(const std::filesystem::path& file) const;
  // Starts a loaded clip on the voice (under the holds), or leaves it silent for nullptr.
  void start(int voice, const Clip* clip);

  std::unique_ptr<AudioBackend> backend_;
  bool silent_;
  bool paused_ = false;
  bool background_ = false;
  Vec3 listener_{320, 480, -960};
  std::vector<Voice> voices_;
  std::set<int> free_voices_;
  std::map<std::filesystem::path, Clip> clips_;  // by file, so a new resource root loads anew
  std::set<std::string, std::less<>> warned_;
  // Where each clip played was found, with the resource root it was found under: a clip
  // already in memory is not looked for on disk again.
  std::map<std::string, std::pair<std::filesystem::path, std::filesystem::path>, std::less<>> found_;
  bool pending_ = false;
  SoundFormat format_;
  std::vector<std::string> preload_;
  std::vector<std::string> preload_later_;
  std::function<void(const std::string&)> decode_hook_;
  std::set<std::filesystem::path> queued_;  // later clips not handed over yet
  std::unique_ptr<Opening> opening_;  // the worker opening the device, until adopted
};

}  // namespace pf
