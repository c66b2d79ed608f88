#include "scenario.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include "game/ads/ad_objects.h"
#include "game_setup.h"
#include "game_state.h"
#include "input_file.h"
#include "keys.h"
#include "platform/ads/ad_behaviour.h"
#include "platform/ads/direct_sdk.h"
#include "platform/ads/mediation_sdk.h"
#include "platform/core/log.h"
#include "platform/runtime/headless.h"
#include "platform/runtime/stop_signals.h"
#include "recorder.h"
#include "run_end.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui_system.h"

namespace app {
namespace {

constexpr float kDefaultUntilSeconds = 120;
// What a step gives back when a stop signal ended the script between two frames.
constexpr int kStopped = -1;
// Far outside the canvas: a pointer here is over no control.
constexpr pf::Vec2 kNowhere{-10000, -10000};

pf::RuntimeOptions runtime_options(const Options& o) {
  pf::RuntimeOptions r;
  r.seed = o.seed;
  r.data_dir = o.data_dir;
  r.language_override = o.lang;
  r.log_file = true;
  return r;
}

}  // namespace

class ScenarioSession {
 public:
  ScenarioSession(const Options& o, std::ostream& out, std::ostream& err)
      : rt_(runtime_options(o)), out_(out), err_(err) {
    if (!o.record.empty()) recorder_.emplace(rt_, o, /*self_closing_ads=*/true);
    register_templates(rt_);
    start_game(rt_, o, /*self_closing_ads=*/true);
    // The first screen starts before the first command, as it would before a person's.
    rt_.step_frames(1);
  }

  int run(const ScenarioLine& line) {
    line_ = line.number;
    return step(line.words);
  }
  pf::HeadlessRuntime& runtime() { return rt_; }
  // Writes the recording, when the run is recorded; false when it could not be written.
  bool finish_recording() { return !recorder_ || recorder_->finish(err_); }

 private:
  int bad(const std::string& message) {
    err_ << "line " << line_ << ": " << message << "\n";
    return 2;
  }
  // One frame at a time, so a stop signal ends the script after the frame in progress.
  bool frames(uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) {
      if (pf::stop_signal() != 0) return false;
      rt_.frame(pf::HeadlessRuntime::kFrameSeconds);
    }
    return pf::stop_signal() == 0;
  }
  // Whole frames covering at least `seconds`.
  bool seconds(double seconds) { return frames(static_cast<uint64_t>(frames_for_seconds(seconds))); }
  // The centre of the shown control, or nothing.
  std::optional<pf::Vec2> control(const std::string& name) {
    pf::Object* o = rt_.ui().find_control(name);
    if (!o || !o->shown()) return std::nullopt;
    return rt_.ui().control_center(*o);
  }

  int step(const std::vector<std::string>& w) {
    const std::string& c = w[0];
    float s = 0;
    if (c == "wait") {
      parse_seconds(w[1], s);
      if (!seconds(s)) return kStopped;
    } else if (c == "press" || c == "release" || c == "click" || c == "hold" || c == "leave") {
      const auto at = control(w[1]);
      if (!at) return bad("no shown control named " + w[1]);
      rt_.post_pointer({pf::PointerAction::Move, *at});
      if (c == "leave") {
        rt_.post_pointer({pf::PointerAction::Move, kNowhere});
      } else if (c == "release") {
        rt_.post_pointer({pf::PointerAction::Up, *at});
      } else {
        rt_.post_pointer({pf::PointerAction::Down, *at});
        if (c == "click") rt_.post_pointer({pf::PointerAction::Up, *at});
      }
      if (!frames(1)) return kStopped;
      if (c == "hold") {
        parse_seconds(w[2], s);
        // Stopped while holding: the pointer is let go, as a person's hand would be.
        const bool held = seconds(s);
        rt_.post_pointer({pf::PointerAction::Move, *at});
        rt_.post_pointer({pf::PointerAction::Up, *at});
        if (!held || !frames(1)) return kStopped;
      }
    } else if (c == "key") {
      if (w[1] == "space") {
        handle_key(rt_, pf::Key::Space, w[2] == "down");
      } else {
        const pf::Key key = *scenario_key(w[1]);
        handle_key(rt_, key, true);
        handle_key(rt_, key, false);
      }
      if (!frames(1)) return kStopped;
    } else if (c == "until") {
      float limit = kDefaultUntilSeconds;
      if (w.size() == 4) parse_seconds(w[3], limit);
      const double end = rt_.engine().clock.time + limit;
      for (;;) {
        const nlohmann::json state = game_state(rt_);
        const nlohmann::json* v = state_field(state, w[1]);
        if (v && state_text(*v) == w[2]) break;
        if (rt_.engine().clock.time >= end) {
          err_ << "line " << line_ << ": " << w[1] << " is " << (v ? state_text(*v) : "missing") << ", not " << w[2]
               << ", after " << limit << " s\n";
          return 3;
        }
        if (!frames(1)) return kStopped;
      }
    } else if (c == "ads") {
      // The simulated networks, as a switch of the network conditions would: what is
      // already on its way keeps its course, later requests follow the new profile.
      pf::Object* nets = rt_.scene().find(kAdObjectsName);
      auto* mediation = nets ? nets->get<pf::ads::MediationSdk>() : nullptr;
      auto* direct = nets ? nets->get<pf::ads::DirectSdk>() : nullptr;
      if (!mediation || !direct) return bad("there are no simulated ad networks to switch");
      const pf::ads::AdProfile profile = *pf::ads::parse_ad_profile(w[1]);
      mediation->set_profile(profile);
      direct->set_profile(profile);
      if (recorder_) recorder_->ads_profile(w[1]);
    } else if (c == "state") {
      out_ << game_state(rt_).dump() << "\n" << std::flush;
    } else if (c == "shot") {
      if (!rt_.screenshot(w[1])) {
        err_ << "line " << line_ << ": could not write the screenshot " << w[1] << "\n";
        return 1;
      }
    }
    return 0;
  }

  pf::HeadlessRuntime rt_;
  std::optional<Recorder> recorder_;
  std::ostream& out_;
  std::ostream& err_;
  int line_ = 0;
};

ScenarioRun::ScenarioRun(const Options& options, std::ostream& out, std::ostream& err)
    : session_(std::make_unique<ScenarioSession>(options, out, err)) {}
ScenarioRun::~ScenarioRun() = default;

int ScenarioRun::line(const std::string& text) {
  const ScenarioLine l = split_line(++number_, text);
  if (l.words.empty()) return 0;
  if (const std::string problem = check_line(l.words); !problem.empty()) return 2;
  return session_->run(l);
}

std::string ScenarioRun::state_line() { return game_state(session_->runtime()).dump(); }

int run_scenario(const Options& options, const Scenario& scenario, std::ostream& out, std::ostream& err) {
  Options o = options;
  if (scenario.ads_profile) o.ads = *scenario.ads_profile;
  ScenarioSession session(o, out, err);
  int rc = 0;
  bool stopped = false;
  for (const ScenarioLine& line : scenario.lines) {
    rc = session.run(line);
    if (rc == kStopped) {
      err << "candy-pinball: script stopped by " << pf::stop_signal_name(pf::stop_signal()) << " at line "
          << line.number << "\n";
      stopped = true;
      rc = 0;
    }
    if (rc != 0 || stopped) break;
  }
  // A bad line or a timed-out wait keeps its own code; the saves and the picture still count.
  if (!session.finish_recording() && rc == 0) rc = 1;
  const int end = finish_run(session.runtime(), {.front_end = "script", .picture = o.screenshot, .summary = stopped},
                             out, err);
  return rc != 0 ? rc : end;
}

int run_script_file(const Options& options, std::ostream& out, std::ostream& err) {
  std::string text, why;
  if (!read_input_file(options.script, text, why)) {
    err << "cannot read the script " << options.script << ": " << why << "\n";
    return 2;
  }
  std::istringstream in(text);
  Scenario scenario;
  std::string error;
  if (!parse_scenario(in, scenario, error)) {
    err << error << "\n";
    return 2;
  }
  return run_scenario(options, scenario, out, err);
}

}  // namespace app
