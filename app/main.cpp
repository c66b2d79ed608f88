// candy-pinball: picks a front end (window, or headless when asked or when there is no
// display), registers the templates and runs.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "game_setup.h"
#include "game_state.h"
#include "keys.h"
#include "scenario.h"
#include "launchlab/launch_lab.h"
#include "options.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/runtime/headless.h"
#include "platform/runtime/window.h"
#include "platform/scene/object.h"
#include "platform/scene/templates.h"
#include "platform/store/preference_store.h"

namespace {

constexpr uint64_t kHeadlessFrames = 600;  // ten seconds of game time

pf::RuntimeOptions runtime_options(const app::Options& o, bool windowed) {
  pf::RuntimeOptions r;
  r.seed = o.seed;
  r.data_dir = o.data_dir;
  r.language_override = o.lang;
  r.real_audio = windowed;
  r.windowed = windowed;
  r.log_file = true;
  return r;
}

// The game without a window for a while: what it showed at the end goes to a screenshot.
int run_headless(const app::Options& o) {
  pf::HeadlessRuntime rt(runtime_options(o, false));
  app::register_templates(rt);
  app::start_game(rt, o, false);
  const uint64_t frames = o.frames.value_or(kHeadlessFrames);
  rt.step_frames(static_cast<int>(frames));
  const nlohmann::json state = app::game_state(rt);
  std::printf("headless: %llu frames (%.1f s of game time), screen %s, credit %d, candy %d\n",
              static_cast<unsigned long long>(frames), rt.engine().time(), state["screen"].get<std::string>().c_str(),
              state["credit"].get<int>(), state["candy"].get<int>());
  std::filesystem::path shot = o.screenshot;
  if (shot.empty()) shot = pf::PreferenceStore::default_data_dir(o.data_dir) / "headless.png";
  if (!rt.screenshot(shot)) {
    std::fprintf(stderr, "candy-pinball: could not write the screenshot %s\n", shot.string().c_str());
    return 1;
  }
  std::printf("screenshot: %s\n", shot.string().c_str());
  return 0;
}

int run_launch_lab(const app::Options& o) {
  pf::set_log_to_stderr(false);  // the balls' own log lines would drown the table
  LaunchLabOptions lab;
  lab.first_seed = o.seed;
  lab.jobs = static_cast<int>(o.jobs);
  lab.picture = o.screenshot.empty() ? pf::PreferenceStore::default_data_dir(o.data_dir) / "launch-lab.png"
                                     : std::filesystem::path(o.screenshot);
  std::error_code ec;
  if (lab.picture.has_parent_path()) std::filesystem::create_directories(lab.picture.parent_path(), ec);
  const int rc = RunLaunchLab(lab);
  std::printf("picture: %s\n", lab.picture.string().c_str());
  return rc;
}

int run_windowed(const app::Options& o) {
  pf::Runtime rt(runtime_options(o, true));
  app::register_templates(rt);
  app::start_game(rt, o, true);
  pf::WindowOptions w;
  w.max_frames = o.frames.value_or(0);
  w.screenshot = o.screenshot;
  w.on_key = [&rt](pf::Key key, bool down) { app::handle_key(rt, key, down); };
  return pf::run_window(rt, w);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const app::ParseResult parsed = app::parse_options(args);
  if (!parsed.error.empty()) {
    std::cerr << "candy-pinball: " << parsed.error << "\n" << app::usage();
    return 2;
  }
  const app::Options& o = parsed.options;
  if (o.help) {
    std::cout << app::usage();
    return 0;
  }
  if (o.launch_lab) return run_launch_lab(o);
  if (!o.script.empty()) return app::run_script_file(o, std::cout, std::cerr);
  if (o.headless) return run_headless(o);
  if (!pf::display_available()) {
    std::printf("candy-pinball: no display found; running the game headless instead\n");
    return run_headless(o);
  }
  return run_windowed(o);
}
