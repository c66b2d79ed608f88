/*
 * Plays a recording on a fresh runtime and reports whether it reaches the same states. run_replay
 * loads and checks the file, builds a runtime from the recording's seed, language, saved values
 * and ad settings, and steps it frame by frame. Before each frame Player::apply feeds in the
 * events due and compares the state hash at check events, so the run stops at the first check that
 * differs. The frame count and the end hash are compared last.
 */
#include "player.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include "game/ads/ad_objects.h"
#include "game_setup.h"
#include "input_file.h"
#include "keys.h"
#include "platform/ads/ad_behaviour.h"
#include "platform/ads/direct_sdk.h"
#include "platform/ads/mediation_sdk.h"
#include "platform/device/device.h"
#include "platform/runtime/headless.h"
#include "platform/runtime/stop_signals.h"
#include "platform/runtime/window.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/store/preference_store.h"
#include "recording_file.h"
#include "rules_id.h"
#include "state_hash.h"

namespace app {
namespace {

// A cursor over the recording's events, which parse_recording has made sure are in frame order. It
// only moves forward and takes events whose frame equals `done`, so apply must be called with 0,
// 1, 2 and so on: a skipped number that has events would block all later ones. The recording and
// the runtime are held by reference and must outlive it.
class Player {
 public:
  Player(const Recording& r, pf::Runtime& rt) : rec_(r), rt_(rt) {}

  // Everything due before `done` frames have run... and the check after them; false when
  // a check differs.
  bool apply(uint64_t done) {
    // A step event holds for one frame only, so each call starts again from the recording's base
    // step. That matches the recorder, which compares each frame with the base and not with the
    // frame before.
    step_ = rec_.step;
    for (; next_ < rec_.events.size() && rec_.events[next_].frame == done; ++next_) {
      const RecordedEvent& e = rec_.events[next_];
      switch (e.kind) {
        case RecordedEvent::Kind::Pointer: rt_.post_pointer(e.pointer); break;
        // The key takes the app's own path, and pointer events the handler posts come about again
        // here. The recorder left those out, so they are not applied twice.
        case RecordedEvent::Kind::Key: handle_key(rt_, e.key, e.down); break;
        case RecordedEvent::Kind::Background: rt_.device().notify_background(); break;
        case RecordedEvent::Kind::Foreground: rt_.device().notify_foreground(); break;
        case RecordedEvent::Kind::Ads: switch_ads(e.text); break;
        case RecordedEvent::Kind::Step: step_ = e.seconds; break;
        case RecordedEvent::Kind::Check:
          // Events of one frame run in file order, so the hash is taken after the inputs that
          // stand before the check.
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
    // Dereferenced without a test because parse_recording refuses a recording whose ads event
    // names no known profile.
    const pf::ads::AdProfile profile = *pf::ads::parse_ad_profile(name);
    if (auto* m = nets->get<pf::ads::MediationSdk>()) m->set_profile(profile);
    if (auto* d = nets->get<pf::ads::DirectSdk>()) d->set_profile(profile);
  }

  const Recording& rec_;
  pf::Runtime& rt_;
  size_t next_ = 0;
  float step_ = 0;
  std::optional<uint64_t> diverged_at_;
  std::optional<uint64_t> matched_;
};

// The last check passed narrows the search: the runs parted after that frame and no later than the
// one reported.
std::string still_matched(const Player& p) {
  return p.matched() ? "frame " + std::to_string(*p.matched()) + " still matched"
                     : "no earlier checkpoint to compare";
}

// The recording in `file`, read and checked; exit code 2 with its one line when it cannot
// be played here.
std::optional<Recording> load(const std::string& file, std::ostream& err) {
  std::string text, why;
  if (!read_input_file(file, text, why)) {
    err << "candy-pinball: cannot read the recording " << file << ": " << why << "\n";
    return std::nullopt;
  }
  Recording rec;
  std::istringstream in(text);
  if (!parse_recording(in, rec, why)) {
    err << "candy-pinball: " << file << " is not a usable recording: " << why << "\n";
    return std::nullopt;
  }
  // Compared after parsing, so that a damaged file is reported as damaged and not as one of other
  // rules.
  if (rec.rules != rules_id()) {
    err << "candy-pinball: " << file << " was recorded under other rules (" << rec.rules << "; this build plays "
        << rules_id() << "), not replayed\n";
    return std::nullopt;
  }
  return rec;
}

// The saved values go into the store before start_game, just as the recorder read them before the
// game was set up. Set later, they would miss whatever the game reads while starting.
std::unique_ptr<pf::Runtime> make_runtime(const Recording& rec, bool windowed) {
  pf::RuntimeOptions r;
  r.seed = rec.seed;
  r.in_memory_store = true;  // a replay keeps nothing
  r.windowed = windowed;
  r.real_audio = windowed;
  // The variable is set before the runtime is built and stays set for the rest of the process.
  if (rec.lang == "other") {
    // No override names a language we do not tell apart; the locale does.
    setenv("LC_ALL", "xx_XX", 1);
  } else {
    r.language_override = rec.lang;
  }
  std::unique_ptr<pf::Runtime> rt =
      windowed ? std::make_unique<pf::Runtime>(r) : std::make_unique<pf::HeadlessRuntime>(r);
  for (const auto& [key, value] : rec.saved) rt->store().set_int(key, value);
  // Filled from the recording, not from the command line; fields not named here stay at their
  // defaults.
  Options g;
  g.seed = rec.seed;
  g.lang = r.language_override;
  g.ads = rec.ads;
  g.show_ad = rec.show_ad;
  register_templates(*rt);
  start_game(*rt, g, rec.auto_close);
  return rt;
}

// Plays to the end, a divergence or a stop signal; the frames done, or nullopt when no
// window could be opened.
std::optional<uint64_t> play(const Recording& rec, pf::Runtime& rt, Player& player, bool windowed) {
  uint64_t done = 0;
  if (!windowed) {
    // apply stands first in the condition so that it also runs when `done` has reached the last
    // frame. For 120 recorded frames it is called with 0 to 120 while rt.frame runs 120 times, and
    // a check at frame 120 is still compared.
    for (; player.apply(done) && done != rec.frames && pf::stop_signal() == 0; ++done) rt.frame(player.step());
    return done;
  }
  pf::WindowOptions w;
  w.live_input = false;
  w.title = "Candy Pinball (replay)";
  // The windowed form of the loop condition above. Frames are counted in frame_step, so the two
  // hooks have to take turns for apply to see each number once. The time the window measured is
  // ignored in favour of the recorded step.
  w.before_frame = [&] {
    if (!player.apply(done) || done == rec.frames) rt.device().request_quit();
  };
  w.frame_step = [&](float) {
    ++done;
    return player.step();
  };
  if (pf::run_window(rt, w) != 0) return std::nullopt;
  return done;
}

}  // namespace

int run_replay(const Options& o, std::ostream& out, std::ostream& err) {
  const std::string& file = o.replay;
  const std::optional<Recording> rec = load(file, err);
  if (!rec) return 2;
  const bool windowed = !o.headless && pf::display_available();
  if (!o.headless && !windowed) out << "candy-pinball: no display found; replaying headless\n";
  std::unique_ptr<pf::Runtime> rt = make_runtime(*rec, windowed);
  Player player(*rec, *rt);
  const std::optional<uint64_t> done = play(*rec, *rt, player, windowed);
  if (!done) {
    err << "candy-pinball: cannot open a window for the replay\n";
    return 2;
  }
  // Tested before the frame count, because a run that diverged has usually stopped short as well
  // and would be reported as merely stopped.
  if (player.diverged_at()) {
    err << "candy-pinball: the replay of " << file << " diverges at frame " << *player.diverged_at()
        << ": the state there differs from the recording (" << still_matched(player) << ")\n";
    return 1;
  }
  if (*done < rec->frames) {
    err << "candy-pinball: the replay of " << file << " stopped at frame " << *done << " of " << rec->frames << "\n";
    return 1;
  }
  const uint64_t end = state_hash(*rt);
  // Covers the stretch after the last check, which no check event looks at.
  if (end != rec->end_hash) {
    err << "candy-pinball: the replay of " << file << " diverges at frame " << rec->frames
        << ", its end: the state there differs from the recording (" << still_matched(player) << ")\n";
    return 1;
  }
  out << "replay matches " << file << ": " << rec->frames << " frames, state " << hash_text(end) << "\n";
  return 0;
}

}  // namespace app
