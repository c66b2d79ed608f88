#pragma once
// Recording a run's input frame by frame, and replaying it exactly: the file holds what
// shapes the run (seed, language, ad profile, saved values, build), every input event with
// the frame it reaches the game in, a hash of the game's state every kCheckEvery frames and
// at the end. The format is described in the README ("Record and replay").
#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "options.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/window.h"

namespace app {

inline constexpr const char* kRecordingMagic = "candy-pinball recording";
inline constexpr int kRecordingVersion = 1;
// Frames between two stored state hashes: a divergence is placed to within this many.
inline constexpr uint64_t kCheckEvery = 60;

// What the build's results depend on (version, frame and physics steps, compiler), hashed.
std::string build_id();
// A hash over what outcomes depend on: the balls bit for bit, both boards' phases and hole
// tallies, the player's values, the screen, game time and the ad networks' callbacks.
uint64_t state_hash(pf::Runtime& rt);

struct RecordedEvent {
  enum class Kind { Pointer, Key, Background, Foreground, Ads, Step, Check };
  uint64_t frame = 0;  // delivered before this many frames have run (a check: after them)
  Kind kind = Kind::Pointer;
  pf::PointerEvent pointer{pf::PointerAction::Move, {}};
  pf::Key key = pf::Key::Other;
  bool down = false;
  std::string text;    // Ads: the profile
  float seconds = 0;   // Step: that frame's time step
  uint64_t hash = 0;   // Check
};

struct Recording {
  std::string build;
  uint64_t seed = 1;
  std::string lang;       // the language the run had ("en", "zh_TW", ...; "other")
  std::string ads = "fill";
  std::string show_ad;    // empty: none
  bool auto_close = true;  // shown ads closed by themselves
  float step = 1.0f / 60.0f;  // every frame's time step unless a Step event says otherwise
  std::map<std::string, int32_t> saved;  // the saved values the run started with
  std::vector<RecordedEvent> events;     // in frame order
  uint64_t frames = 0;
  uint64_t end_hash = 0;
};

// The file's text, and back; a bad text gives "line N: why".
std::string write_recording(const Recording& r);
bool parse_recording(std::istream& in, Recording& out, std::string& error);

// Attached to a runtime before the game is set up, it notes everything the run's outcome
// depends on; finish() writes the file.
class Recorder : public pf::RunObserver {
 public:
  Recorder(pf::Runtime& rt, const Options& o, bool self_closing_ads);
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // The recorder of this runtime, if one is attached.
  static Recorder* of(pf::Runtime& rt);

  // A key as it reaches the app's handler; the pointer events the handler posts while the
  // scope lasts are its own doing and are not recorded again.
  class KeyScope {
   public:
    KeyScope(pf::Runtime& rt, pf::Key key, bool down);
    ~KeyScope();
    KeyScope(const KeyScope&) = delete;
    KeyScope& operator=(const KeyScope&) = delete;

   private:
    Recorder* recorder_;
  };
  void ads_profile(const std::string& profile);

  // Writes the recording with the state as it is now; false, with one line on `err`, when
  // the file could not be written.
  bool finish(std::ostream& err);

  void pointer_posted(const pf::PointerEvent& event) override;
  void frame_starting(float frame_seconds) override;
  void frame_ended() override;

 private:
  uint64_t input_frame() const { return frames_ + (in_frame_ ? 1 : 0); }
  void add(RecordedEvent e);

  pf::Runtime& rt_;
  std::string file_;
  Recording rec_;
  uint64_t frames_ = 0;
  bool in_frame_ = false;
  int quiet_ = 0;
  int device_listener_ = 0;
};

// Plays the recording named by --replay; the exit code: 0 it matched, 1 it diverged, 2 it
// could not be played (unreadable, damaged, another build).
int run_replay(const Options& o, std::ostream& out, std::ostream& err);

}  // namespace app
