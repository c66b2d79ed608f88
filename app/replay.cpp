/*
 * Turns a run of the game into a text recording and plays such a text back, checking that the
 * game's state comes out the same. While recording, Recorder sits on the runtime as its observer,
 * gathers events and periodic hashes from state_hash, and finish() writes them out through
 * write_recording. Replaying goes the other way: run_replay parses the text, builds a fresh
 * runtime from its header, and Player hands over the events due before each frame and compares the
 * hashes. Both directions must agree on the event order, the frame numbers and what state_hash
 * reads, so a change to one side needs the matching change on the other.
 */
#include "replay.h"

#include <bit>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <system_error>

#include "game/ads/ad_objects.h"
#include "game/data/game_session.h"
#include "game/games.h"
#include "game/pinball/pin_ball.h"
#include "game/screens/cs_msg_tip.h"
#include "game_setup.h"
#include "keys.h"
#include "platform/ads/ad_behaviour.h"
#include "platform/ads/direct_sdk.h"
#include "platform/ads/mediation_sdk.h"
#include "platform/device/device.h"
#include "platform/physics/physics.h"
#include "platform/runtime/headless.h"
#include "platform/runtime/stop_signals.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/store/preference_store.h"

#ifndef CP_VERSION
// The fallback when the build passes no version. It goes into build_id(), so it takes part in
// deciding which recordings are replayed.
#define CP_VERSION "unknown"
#endif

namespace app {
namespace {

// FNV-1a, 64 bits.
struct Fnv {
  // The usual starting value of the 64-bit hash. Changing it or the multiplier below changes every
  // hash stored in recordings.
  uint64_t value = 0xcbf29ce484222325ULL;
  void byte(uint8_t b) {
    value ^= b;
    value *= 0x100000001b3ULL;
  }
  void add(uint64_t word) {
    // Low byte first by shifting, so the result does not depend on the machine's byte order:
    // 0x0102 feeds 02, 01, then six zero bytes.
    for (int i = 0; i < 8; ++i) byte(static_cast<uint8_t>(word >> (8 * i)));
  }
  // Through uint32_t first, so a negative number is not sign-extended: -1 feeds four FF bytes and
  // then four zero bytes.
  void add(int32_t n) { add(static_cast<uint64_t>(static_cast<uint32_t>(n))); }
  // The bits are hashed, not the value: a difference in the last bit shows, and 0.0f and -0.0f
  // count as different.
  void add(float f) { add(static_cast<uint64_t>(std::bit_cast<uint32_t>(f))); }
  void add(double d) { add(std::bit_cast<uint64_t>(d)); }
  void add(bool b) { byte(b ? 1 : 0); }
  // The length goes first so that "ab" then "c" hashes differently from "a" then "bc". A plain
  // char pointer passed to add() would pick the bool overload, hence the explicit string_view at
  // the calls.
  void add(std::string_view s) {
    add(static_cast<uint64_t>(s.size()));
    for (char c : s) byte(static_cast<uint8_t>(c));
  }
  void add(pf::Vec3 v) {
    add(v.x);
    add(v.y);
    add(v.z);
  }
};

// The saved values the start-up screen and the lobby restore.
constexpr std::string_view kSavedKeys[] = {SaveKey::Credit, SaveKey::Candy, SaveKey::HiScore, SaveKey::AdsCnt};

// Zero-padded to a fixed 16 digits, which hash_word() insists on when reading; the 17th byte holds
// the terminator.
std::string hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
  return buf;
}

std::string number(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));  // nine digits give the float back exactly
  return buf;
}

// These words are what the file holds. Entry i names kKeys[i]; the assert below compares only the
// lengths, so a new key must go into the same place in both tables.
constexpr const char* kKeyNames[] = {"other", "escape", "space", "enter", "f11", "pad-south", "pad-east", "pad-start",
                                     "up", "down", "left", "right", "tab", "back-tab"};
constexpr pf::Key kKeys[] = {pf::Key::Other,    pf::Key::Escape,  pf::Key::Space,   pf::Key::Enter, pf::Key::F11,
                             pf::Key::PadSouth, pf::Key::PadEast, pf::Key::PadStart, pf::Key::Up,   pf::Key::Down,
                             pf::Key::Left,     pf::Key::Right,   pf::Key::Tab,     pf::Key::BackTab};
static_assert(std::size(kKeyNames) == std::size(kKeys));
// Indexed by the numeric value of pf::PointerAction when writing and cast back from the index when
// parsing, so the order must follow that enum.
constexpr const char* kActions[] = {"down", "move", "up"};

const char* key_name(pf::Key key) {
  for (size_t i = 0; i < std::size(kKeys); ++i)
    if (kKeys[i] == key) return kKeyNames[i];
  // A key missing from the table is written as "other" and so comes back as pf::Key::Other.
  return "other";
}

// The language as a code the device takes back as an override; "other" for none we know.
std::string language_code(pf::Language l) {
  switch (l) {
    case pf::Language::ChineseTraditional: return "zh_TW";
    case pf::Language::Chinese: return "zh";
    case pf::Language::ChineseSimplified: return "zh_CN";
    case pf::Language::English: return "en";
    case pf::Language::Other: break;
  }
  return "other";
}

// Works on the in-memory form, where the file's "none" has already become an empty string.
bool valid_show_ad(const std::string& s) {
  return s.empty() || s == "interstitial" || s == "rewarded" || s == "banner";
}

}  // namespace

// The text is hashed down to one word because a header line holds exactly two words. run_replay
// compares the result and refuses a recording whose id differs.
std::string build_id() {
  // The step sizes and the compiler decide the floating-point results as much as the code.
  std::string text = std::string("candy-pinball ") + CP_VERSION + " frame " +
                     number(pf::HeadlessRuntime::kFrameSeconds) + " physics " +
                     std::to_string(pf::PhysicsWorld::kStepsPerSecond) + " max " +
                     number(pf::Runtime::kMaxFrameSeconds) + " compiler " + __VERSION__;
  Fnv h;
  h.add(std::string_view(text));
  return hex(h.value);
}

// Feeds the state into one hash in a fixed order. The order, the types and the number of values
// all shape the result, so adding or moving a line here makes existing checks fail.
uint64_t state_hash(pf::Runtime& rt) {
  Fnv h;
  pf::Scene& scene = rt.scene();
  GameSession& session = Session(rt.engine());
  // Every game in the table's order, so recordings keep their hashes.
  for (const games::Game& g : games::All()) {
    const PhaseBoard& board = g.phase(session);
    h.add(std::string_view(board.Play_Pa));
    for (int32_t n : board.Hold_Sw) h.add(n);
  }
  const auto& gs = session.GsData;
  for (int32_t v : {gs.MyCoins, gs.MyCandy, gs.Hi_Score, gs.Ads_Cnt, gs.LanguageMode}) h.add(v);
  // The clock and the physics step count reveal a timing difference even while nothing on screen
  // has moved yet.
  h.add(rt.engine().clock.time);
  h.add(rt.engine().clock.frame);
  h.add(rt.physics_steps());
  // An object already waiting to be destroyed counts as absent, the same as one that was never
  // found.
  auto up = [&](std::string_view screen) {
    const pf::Object* o = scene.find(screen);
    h.add(o != nullptr && !o->destroy_pending());
  };
  up("Loading");
  up("MyLobby");
  for (const games::Game& g : games::All()) up(g.root);
  for (const games::Game& g : games::All())
    if (const pf::Object* o = scene.find(g.root); o && g.is_screen(*o)) {
      // Read only once is_screen() has accepted the object. A game without a score function adds
      // just its fire index.
      h.add(static_cast<int32_t>(g.fire_index(*o)));
      if (g.score) h.add(static_cast<int32_t>(g.score(*o)));
    }
  // Objects are hashed in the order the scene lists them, so the same objects in another order
  // give another hash.
  for (pf::Object* o : scene.objects()) {
    if (o->destroy_pending()) continue;
    if (const auto* tip = o->get<Cs_MsgTip>()) {
      h.add(o->shown());
      h.add(std::string_view(tip->Go_Mode));
    }
    // The first game that recognises the object as its ball ends the search; if none does, the
    // pointer stays null and the object is skipped.
    const PinBall* ball = nullptr;
    for (const games::Game& g : games::All())
      if ((ball = g.ball_of(*o))) break;
    if (!ball) continue;
    h.add(std::string_view(o->name()));
    h.add(o->shown());
    h.add(o->position());
    h.add(ball->IsWallDown);
    if (const auto* body = o->get<pf::RigidBody>()) h.add(body->velocity());
  }
  // The ad object may be absent or carry only one of the two SDKs; a missing part adds nothing to
  // the hash.
  if (const pf::Object* nets = scene.find(kAdObjectsName)) {
    if (const auto* direct = nets->get<pf::ads::DirectSdk>()) {
      h.add(direct->callbacks_raised());
      h.add(direct->showing());
    }
    if (const auto* mediation = nets->get<pf::ads::MediationSdk>()) h.add(mediation->showing());
  }
  return h.value;
}

// ---- the file ----

std::string write_recording(const Recording& r) {
  std::ostringstream out;
  // An empty show_ad has to become "none": the parser splits lines at spaces and would reject a
  // header line with one word.
  out << kRecordingMagic << " " << kRecordingVersion << "\n"
      << "build " << r.build << "\n"
      << "seed " << r.seed << "\n"
      << "lang " << r.lang << "\n"
      << "ads " << r.ads << "\n"
      << "show-ad " << (r.show_ad.empty() ? "none" : r.show_ad) << "\n"
      << "auto-close " << (r.auto_close ? 1 : 0) << "\n"
      << "step " << number(r.step) << "\n";
  // The map is sorted by key, so equal recordings give equal text.
  for (const auto& [key, value] : r.saved) out << "saved " << key << " " << value << "\n";
  out << "events\n";
  // Events go out in stored order, and the parser rejects a frame number that goes down, so they
  // must have been added in frame order. A move to (1.5, 2) at frame 12 becomes "12 pointer move
  // 1.5 2".
  for (const RecordedEvent& e : r.events) {
    out << e.frame << " ";
    switch (e.kind) {
      case RecordedEvent::Kind::Pointer:
        out << "pointer " << kActions[static_cast<int>(e.pointer.action)] << " " << number(e.pointer.canvas.x) << " "
            << number(e.pointer.canvas.y);
        break;
      case RecordedEvent::Kind::Key: out << "key " << key_name(e.key) << (e.down ? " down" : " up"); break;
      case RecordedEvent::Kind::Background: out << "background"; break;
      case RecordedEvent::Kind::Foreground: out << "foreground"; break;
      case RecordedEvent::Kind::Ads: out << "ads " << e.text; break;
      case RecordedEvent::Kind::Step: out << "step " << number(e.seconds); break;
      case RecordedEvent::Kind::Check: out << "check " << hex(e.hash); break;
    }
    out << "\n";
  }
  // The closing line doubles as proof that the text is complete: parse_recording refuses a text
  // without it.
  out << "end " << r.frames << " " << hex(r.end_hash) << "\n";
  return out.str();
}

namespace {

// Runs of whitespace count as one gap and a trailing carriage return vanishes. The first line of
// the file is not split this way and must match exactly.
std::vector<std::string> words_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

template <class T>
bool integer(const std::string& s, T& out, int base = 10) {
  // The whole word must be used up: "12x" stops at the x and fails. A number too large for T fails
  // through ec, and a minus sign is refused for unsigned types.
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

bool real(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // Overflow comes back as infinity and is turned down by isfinite below, as are "inf" and "nan"
  // typed out. Note that out is written even when the result is false.
  out = std::strtof(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

// The length is tested separately because integer() alone would accept fewer digits.
bool hash_word(const std::string& s, uint64_t& out) { return s.size() == 16 && integer(s, out, 16); }

// One event line after its frame number; "" or what is wrong.
std::string parse_event(const std::vector<std::string>& w, RecordedEvent& e) {
  using K = RecordedEvent::Kind;
  // The caller has made sure that w has at least two words. The counts tested below include the
  // frame number, so "12 key up down" has four.
  const std::string& c = w[1];
  const size_t n = w.size();
  if (c == "pointer" && n == 5) {
    e.kind = K::Pointer;
    size_t a = 0;
    while (a < std::size(kActions) && w[2] != kActions[a]) ++a;
    // An index equal to the table size means no name matched; this has to be ruled out before the
    // cast.
    if (a == std::size(kActions)) return "a pointer goes down, move or up, not \"" + w[2] + "\"";
    e.pointer.action = static_cast<pf::PointerAction>(a);
    if (!real(w[3], e.pointer.canvas.x) || !real(w[4], e.pointer.canvas.y)) return "a pointer needs a canvas point";
  } else if (c == "key" && n == 4) {
    e.kind = K::Key;
    size_t k = 0;
    while (k < std::size(kKeyNames) && w[2] != kKeyNames[k]) ++k;
    if (k == std::size(kKeyNames)) return "no key named \"" + w[2] + "\"";
    e.key = kKeys[k];
    if (w[3] != "down" && w[3] != "up") return "a key goes down or up";
    e.down = w[3] == "down";
  } else if ((c == "background" || c == "foreground") && n == 2) {
    e.kind = c == "background" ? K::Background : K::Foreground;
  } else if (c == "ads" && n == 3) {
    e.kind = K::Ads;
    // Player::switch_ads dereferences the parsed profile without a test of its own and relies on
    // this check.
    if (!pf::ads::parse_ad_profile(w[2])) return "no ad profile named \"" + w[2] + "\"";
    e.text = w[2];
  } else if (c == "step" && n == 3) {
    e.kind = K::Step;
    // Zero is allowed for a single frame, while the header's step must be greater than zero.
    if (!real(w[2], e.seconds) || e.seconds < 0) return "a step needs a time in seconds";
  } else if (c == "check" && n == 3) {
    e.kind = K::Check;
    if (!hash_word(w[2], e.hash)) return "a check needs a hash of 16 hex digits";
  } else {
    // A known event with the wrong number of words ends here too, for example "12 key up".
    return "not an event: " + c;
  }
  return "";
}

}  // namespace

// Reads line by line through three parts: header, events, end. The result is built in a local
// Recording and moved to out only at the very end, so a failed parse leaves out as it was and sets
// error.
bool parse_recording(std::istream& in, Recording& out, std::string& error) {
  Recording r;
  std::string line;
  // The current line for messages. It hides the number() function for the rest of this body.
  int number = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  if (!std::getline(in, line)) {
    error = "the file is empty";
    return false;
  }
  ++number;
  const std::string magic = std::string(kRecordingMagic) + " ";
  // The prefix is tested before the full line so that another format gets its own message:
  // "candy-pinball recording 1" passes here and is then reported as format 1.
  if (line.rfind(magic, 0) != 0) return fail("not a candy-pinball recording");
  if (line != magic + std::to_string(kRecordingVersion))
    return fail("a recording of format " + line.substr(magic.size()) + ", this build reads format " +
                std::to_string(kRecordingVersion));
  enum { Header, Events, Ended } part = Header;
  // have[i] belongs to names[i] below, so the indexes set in the branches must keep that order.
  // Saved lines are optional and have no entry.
  bool have[7] = {};
  uint64_t last_frame = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::vector<std::string> w = words_of(line);
    // Blank lines and lines starting with # are skipped in each part, even after the end line, but
    // still count towards the line number.
    if (w.empty() || w[0][0] == '#') continue;
    if (part == Ended) return fail("text after the end line");
    if (part == Header) {
      const std::string& k = w[0];
      if (k == "events" && w.size() == 1) {
        const char* names[] = {"build", "seed", "lang", "ads", "show-ad", "auto-close", "step"};
        for (int i = 0; i < 7; ++i)
          if (!have[i]) return fail(std::string("the header has no ") + names[i] + " line");
        part = Events;
        continue;
      }
      // Handled before the two-word test because it has three words. If a key is repeated, the
      // last value stays.
      if (k == "saved" && w.size() == 3) {
        int32_t v = 0;
        if (!integer(w[2], v)) return fail("a saved value needs a whole number");
        r.saved[w[1]] = v;
        continue;
      }
      if (w.size() != 2) return fail("not a header line: " + line);
      const std::string& v = w[1];
      if (k == "build") {
        r.build = v, have[0] = true;
      } else if (k == "seed") {
        if (!integer(v, r.seed)) return fail("a seed needs a whole number");
        have[1] = true;
      } else if (k == "lang") {
        r.lang = v, have[2] = true;
      } else if (k == "ads") {
        if (!pf::ads::parse_ad_profile(v)) return fail("no ad profile named \"" + v + "\"");
        r.ads = v, have[3] = true;
      } else if (k == "show-ad") {
        r.show_ad = v == "none" ? "" : v;
        if (!valid_show_ad(r.show_ad)) return fail("show-ad needs interstitial, rewarded, banner or none");
        have[4] = true;
      } else if (k == "auto-close") {
        if (v != "0" && v != "1") return fail("auto-close needs 0 or 1");
        r.auto_close = v == "1", have[5] = true;
      } else if (k == "step") {
        if (!real(v, r.step) || r.step <= 0) return fail("a step needs a time in seconds");
        have[6] = true;
      } else {
        return fail("not a header line: " + line);
      }
      continue;
    }
    if (w[0] == "end") {
      if (w.size() != 3 || !integer(w[1], r.frames) || !hash_word(w[2], r.end_hash))
        return fail("the end line needs a frame count and a hash of 16 hex digits");
      // Equal is fine: a run of 120 frames has a check at frame 120 and also ends at 120.
      if (r.frames < last_frame) return fail("the end comes before the last event");
      // Limits how long a replay of this text can run.
      if (r.frames > kMaxFrames) return fail("more frames than a run may have");
      part = Ended;
      continue;
    }
    RecordedEvent e;
    if (w.size() < 2 || !integer(w[0], e.frame)) return fail("an event line starts with its frame number");
    // Several events may share a frame and keep their order in the file. Player moves on only when
    // the next event's frame equals the current one, so an event out of order would hold up all
    // those behind it.
    if (e.frame < last_frame) return fail("events out of frame order");
    if (const std::string why = parse_event(w, e); !why.empty()) return fail(why);
    last_frame = e.frame;
    r.events.push_back(std::move(e));
  }
  // The read loop ends the same way for the end of the file and for a read error, so the error is
  // ruled out before the text is called incomplete.
  if (in.bad()) return fail("the file could not be read to its end");
  if (part == Header) return fail("the recording has no events line");
  if (part == Events) return fail("the recording has no end line (cut short?)");
  out = std::move(r);
  return true;
}

// ---- recording ----

Recorder::Recorder(pf::Runtime& rt, const Options& o, bool self_closing_ads) : rt_(rt), file_(o.record) {
  // The header is filled in here, so the recorder has to be created before the run changes the
  // saved values. A key the store lacks is left out rather than written as zero, and a replay then
  // leaves it unset as well.
  rec_.build = build_id();
  rec_.seed = o.seed;
  rec_.lang = language_code(rt.device().system_language().language);
  rec_.ads = o.ads;
  rec_.show_ad = o.show_ad;
  rec_.auto_close = self_closing_ads;
  rec_.step = pf::HeadlessRuntime::kFrameSeconds;
  for (std::string_view key : kSavedKeys)
    if (rt.store().has_key(key)) rec_.saved[std::string(key)] = rt.store().get_int(key);
  // Being the runtime's observer is also how of() finds the recorder again.
  rt.set_observer(this);
  // Only the changes that come from outside the frame: what a frame's own work sets off
  // happens again by itself in a replay.
  device_listener_ = rt.device().add_app_state_listener([this](bool background) {
    // The flag is set from frame_starting to frame_ended.
    if (in_frame_) return;
    RecordedEvent e;
    e.kind = background ? RecordedEvent::Kind::Background : RecordedEvent::Kind::Foreground;
    add(e);
  });
}

Recorder::~Recorder() {
  // The listener holds a pointer to this object and must go with it. The runtime is used here, so
  // it has to outlive the recorder.
  rt_.device().remove_app_state_listener(device_listener_);
  // Another observer may have taken the place since; that one is left alone.
  if (rt_.observer() == this) rt_.set_observer(nullptr);
}

// Null when there is no observer or it is of another type; KeyScope then records nothing.
Recorder* Recorder::of(pf::Runtime& rt) { return dynamic_cast<Recorder*>(rt.observer()); }

void Recorder::add(RecordedEvent e) {
  // Input is stamped with input_frame(). A check keeps the frame its maker set, which is the
  // number of frames already finished.
  if (e.kind != RecordedEvent::Kind::Check) e.frame = input_frame();
  rec_.events.push_back(std::move(e));
}

// Records the key, then keeps pointer events out of the recording for as long as the scope lives.
// A replay hands the key to handle_key() again, so pointer events it posts would otherwise arrive
// twice. The count, rather than a flag, lets scopes nest.
Recorder::KeyScope::KeyScope(pf::Runtime& rt, pf::Key key, bool down) : recorder_(Recorder::of(rt)) {
  if (!recorder_) return;
  RecordedEvent e;
  e.kind = RecordedEvent::Kind::Key;
  e.key = key;
  e.down = down;
  recorder_->add(e);
  ++recorder_->quiet_;
}

Recorder::KeyScope::~KeyScope() {
  if (recorder_) --recorder_->quiet_;
}

void Recorder::ads_profile(const std::string& profile) {
  RecordedEvent e;
  e.kind = RecordedEvent::Kind::Ads;
  e.text = profile;
  add(e);
}

void Recorder::pointer_posted(const pf::PointerEvent& event) {
  if (quiet_ > 0) return;
  RecordedEvent e;
  e.kind = RecordedEvent::Kind::Pointer;
  e.pointer = event;
  add(e);
}

void Recorder::frame_starting(float frame_seconds) {
  // Compared bit by bit because a replay needs exactly the same step. Only frames that differ from
  // the header's step cost an event line.
  if (std::bit_cast<uint32_t>(frame_seconds) != std::bit_cast<uint32_t>(rec_.step)) {
    RecordedEvent e;
    e.kind = RecordedEvent::Kind::Step;
    e.seconds = frame_seconds;
    add(e);
  }
  in_frame_ = true;
}

void Recorder::frame_ended() {
  in_frame_ = false;
  // Counted before the test, so with kCheckEvery at 60 the first check is at frame 60 and
  // describes the state after 60 frames.
  ++frames_;
  if (frames_ % kCheckEvery != 0) return;
  RecordedEvent e;
  e.kind = RecordedEvent::Kind::Check;
  e.frame = frames_;
  e.hash = state_hash(rt_);
  add(e);
}

// Takes the frame count and the final hash at the moment of the call, so it belongs after the last
// frame and before the game is torn down.
bool Recorder::finish(std::ostream& err) {
  rec_.frames = frames_;
  rec_.end_hash = state_hash(rt_);
  const std::string text = write_recording(rec_);
  // Whole or not at all: a cut-off file must never pass for a recording.
  const std::filesystem::path tmp = file_ + ".tmp";
  bool ok = false;
  {
    // The inner block closes the stream before the rename. The flush makes a failed write, such as
    // on a full disk, show in the stream's state before ok is taken from it.
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (f) {
      f << text;
      f.flush();
      ok = static_cast<bool>(f);
    }
  }
  std::error_code ec;
  // The finished text takes the final name in one step, replacing a file that was there before.
  if (ok) std::filesystem::rename(tmp, file_, ec);
  if (!ok || ec) {
    // Reusing ec is harmless here: the failure is already decided, and an error in the clean-up is
    // ignored.
    std::filesystem::remove(tmp, ec);
    err << "candy-pinball: could not write the recording " << file_ << "\n";
    return false;
  }
  return true;
}

// ---- replaying ----

namespace {

// Walks once through the events with next_, which only moves forward. apply() must be called with
// 0, 1, 2 and so on without a gap, because an event whose number was passed over would never match
// again and would block the rest.
class Player {
 public:
  Player(const Recording& r, pf::Runtime& rt) : rec_(r), rt_(rt) {}

  // Everything due before `done` frames have run... and the check after them; false when
  // a check differs.
  bool apply(uint64_t done) {
    // Back to the usual step on each call, so a Step event holds for one frame only.
    step_ = rec_.step;
    for (; next_ < rec_.events.size() && rec_.events[next_].frame == done; ++next_) {
      const RecordedEvent& e = rec_.events[next_];
      switch (e.kind) {
        case RecordedEvent::Kind::Pointer: rt_.post_pointer(e.pointer); break;
        case RecordedEvent::Kind::Key: handle_key(rt_, e.key, e.down); break;
        case RecordedEvent::Kind::Background: rt_.device().notify_background(); break;
        case RecordedEvent::Kind::Foreground: rt_.device().notify_foreground(); break;
        case RecordedEvent::Kind::Ads: switch_ads(e.text); break;
        case RecordedEvent::Kind::Step: step_ = e.seconds; break;
        case RecordedEvent::Kind::Check:
          // Compared at its place in the list: inputs listed after the check with the same frame
          // number have not been delivered yet.
          if (state_hash(rt_) != e.hash) {
            diverged_at_ = done;
            return false;
          }
          matched_ = done;
          break;
      }
    }
    return true;
  }
  float step() const { return step_; }
  std::optional<uint64_t> diverged_at() const { return diverged_at_; }
  std::optional<uint64_t> matched() const { return matched_; }

 private:
  void switch_ads(const std::string& name) {
    pf::Object* nets = rt_.scene().find(kAdObjectsName);
    if (!nets) return;
    const pf::ads::AdProfile profile = *pf::ads::parse_ad_profile(name);
    if (auto* m = nets->get<pf::ads::MediationSdk>()) m->set_profile(profile);
    if (auto* d = nets->get<pf::ads::DirectSdk>()) d->set_profile(profile);
  }

  // Held by reference, so the recording and the runtime must both outlive the player.
  const Recording& rec_;
  pf::Runtime& rt_;
  size_t next_ = 0;
  float step_ = 0;
  std::optional<uint64_t> diverged_at_;
  std::optional<uint64_t> matched_;
};

// Narrows the search for a maintainer: the states parted somewhere after this frame and no later
// than the one reported.
std::string still_matched(const Player& p) {
  return p.matched() ? "frame " + std::to_string(*p.matched()) + " still matched"
                     : "no earlier checkpoint to compare";
}

}  // namespace

// Returns 0 when the run matches, 1 when it diverges or stops early, and 2 when the replay cannot
// be started.
int run_replay(const Options& o, std::ostream& out, std::ostream& err) {
  const std::string& file = o.replay;
  std::error_code ec;
  std::ifstream in;
  // A directory is ruled out first because some platforms let a stream open one. The stream then
  // stays closed and the test below reports it.
  if (!std::filesystem::is_directory(file, ec)) in.open(file, std::ios::binary);
  if (!in.is_open()) {
    err << "candy-pinball: cannot read the recording " << file << "\n";
    return 2;
  }
  Recording rec;
  std::string why;
  if (!parse_recording(in, rec, why)) {
    err << "candy-pinball: " << file << " is not a usable recording: " << why << "\n";
    return 2;
  }
  if (rec.build != build_id()) {
    err << "candy-pinball: " << file << " was recorded by another build (" << rec.build << "; this is "
        << build_id() << "), not replayed\n";
    return 2;
  }

  const bool windowed = !o.headless && pf::display_available();
  if (!o.headless && !windowed) out << "candy-pinball: no display found; replaying headless\n";
  pf::RuntimeOptions r;
  r.seed = rec.seed;
  r.in_memory_store = true;  // a replay keeps nothing
  r.windowed = windowed;
  r.real_audio = windowed;
  if (rec.lang == "other") {
    // No override names a language we do not tell apart; the locale does.
    setenv("LC_ALL", "xx_XX", 1);
  } else {
    // The language is settled before the runtime is created from these options.
    r.language_override = rec.lang;
  }
  std::unique_ptr<pf::Runtime> rt =
      windowed ? std::make_unique<pf::Runtime>(r) : std::make_unique<pf::HeadlessRuntime>(r);
  // The store has to be filled before start_game(), since the game's first screens restore their
  // values from it.
  for (const auto& [key, value] : rec.saved) rt->store().set_int(key, value);
  Options g;
  g.seed = rec.seed;
  g.lang = r.language_override;
  g.ads = rec.ads;
  g.show_ad = rec.show_ad;
  register_templates(*rt);
  start_game(*rt, g, rec.auto_close);

  Player player(rec, *rt);
  // The number of frames run so far, which is also the number apply() expects.
  uint64_t done = 0;
  bool stopped = false;
  if (windowed) {
    pf::WindowOptions w;
    w.live_input = false;
    w.title = "Candy Pinball (replay)";
    // Delivers what is due, then asks to quit on a divergence or at the recorded end. frame_step
    // afterwards counts the frame and returns the step apply() has just chosen, so it relies on
    // this having run first.
    w.before_frame = [&] {
      if (!player.apply(done) || done == rec.frames) rt->device().request_quit();
    };
    w.frame_step = [&](float) {
      ++done;
      return player.step();
    };
    if (pf::run_window(*rt, w) != 0) {
      err << "candy-pinball: cannot open a window for the replay\n";
      return 2;
    }
    // The window went away before the recorded end although no check had failed.
    stopped = !player.diverged_at() && done < rec.frames;
  } else {
    for (;; ++done) {
      // apply() also runs once for the final number, with no frame after it. For 60 recorded
      // frames, frames run with done at 0 to 59, then apply(60) compares the last check and the
      // loop ends.
      if (!player.apply(done) || done == rec.frames) break;
      if (pf::stop_signal() != 0) {
        stopped = true;
        break;
      }
      rt->frame(player.step());
    }
  }
  if (player.diverged_at()) {
    err << "candy-pinball: the replay of " << file << " diverges at frame " << *player.diverged_at()
        << ": the state there differs from the recording (" << still_matched(player) << ")\n";
    return 1;
  }
  if (stopped) {
    err << "candy-pinball: the replay of " << file << " stopped at frame " << done << " of " << rec.frames << "\n";
    return 1;
  }
  // Covers what follows the last check: a run of 100 frames has one check at 60, and the remaining
  // 40 frames are compared only here.
  const uint64_t end = state_hash(*rt);
  if (end != rec.end_hash) {
    err << "candy-pinball: the replay of " << file << " diverges at frame " << rec.frames
        << ", its end: the state there differs from the recording (" << still_matched(player) << ")\n";
    return 1;
  }
  out << "replay matches " << file << ": " << rec.frames << " frames, state " << hex(end) << "\n";
  return 0;
}

}  // namespace app
