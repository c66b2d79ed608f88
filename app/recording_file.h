#pragma once
// The recording file: what shapes a run (seed, language, ad profile, saved values, the rules
// it was played under), every input event with the frame it reaches the game in, a hash of
// the game's state every kCheckEvery frames and at the end. The format is described in the
// README ("Record and replay").
#include <cstdint>
#include <iosfwd>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/runtime.h"
#include "platform/runtime/window.h"

namespace app {

inline constexpr const char* kRecordingMagic = "candy-pinball recording";
inline constexpr int kRecordingVersion = 2;
// Frames between two stored state hashes: a divergence is placed to within this many.
inline constexpr uint64_t kCheckEvery = 60;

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
  std::string rules;      // rules_id() of the build that made it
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

// The saved values a run starts from: the only keys a recording may carry.
std::span<const std::string_view> recorded_keys();
bool recorded_key(const std::string& key);

// A hash as the file writes it: 16 hex digits.
std::string hash_text(uint64_t v);

// The file's text, and back; a bad text gives "line N: why".
std::string write_recording(const Recording& r);
bool parse_recording(std::istream& in, Recording& out, std::string& error);

}  // namespace app
