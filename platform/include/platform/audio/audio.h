#pragma once
// Sound output: voices (one per audio source), clips loaded by resource path when they are
// played, and a pause of all sound. Two back ends: SDL2_mixer, one channel per voice, and a
// silent one that keeps the same state in game time so tests and headless runs can see
// what plays. Main thread only.
#include <filesystem>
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

class AudioSystem {
 public:
  // No device at all: sounds "play" for their clip's length of game time.
  static std::unique_ptr<AudioSystem> create_silent();
  // SDL2_mixer on the default device. If no device opens (or another mixer system is
  // alive), the silent back end with one info line.
  static std::unique_ptr<AudioSystem> create_mixer();
  // SDL2_mixer opened later, off the caller's path: silent until open_device() has started
  // a worker that opens the device and decodes the clips named by preload(), and a later
  // update() has taken its result. Sounds played before that run silently, as on the
  // silent back end, and stop when the device takes over; paused and background holds
  // carry over. No device: silent for good, with the same info line as create_mixer().
  static std::unique_ptr<AudioSystem> create_mixer_later();
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  bool silent() const { return silent_; }
  // The device is being opened (or waits for open_device()).
  bool device_pending() const { return pending_; }

  // Clips (resource paths) to decode with the device, so their first play does not.
  void preload(std::vector<std::string> clips);
  // Starts opening the device on a worker thread; once only, and only for
  // create_mixer_later(). Call it with nothing else initialising or quitting SDL.
  void open_device();
  // Waits for the worker, if any, and takes its result: before quitting SDL subsystems.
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

  // Length of a clip in seconds, loading it if need be; nullopt if it is missing or
  // cannot be decoded (without a warning: nothing is played).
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
  };

  struct Opening;

  AudioSystem(std::unique_ptr<AudioBackend> backend, bool silent);
  // Takes the worker's result when it is there; `wait` blocks for it.
  void adopt_device(bool wait);
  bool valid(int voice) const;
  // The loaded clip for a resource path, or nullptr (warning once when `warn`).
  const Clip* find_clip(std::string_view clip, bool warn);

  std::unique_ptr<AudioBackend> backend_;
  bool silent_;
  bool paused_ = false;
  bool background_ = false;
  Vec3 listener_{320, 480, -960};
  std::vector<Voice> voices_;
  std::set<int> free_voices_;
  std::map<std::filesystem::path, Clip> clips_;  // by file, so a new resource root loads anew
  std::set<std::string, std::less<>> warned_;
  bool pending_ = false;
  std::vector<std::string> preload_;
  std::unique_ptr<Opening> opening_;  // the worker opening the device, until adopted
};

}  // namespace pf
