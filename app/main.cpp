// candy-pinball: picks a front end (window, or headless when asked or when there is no
// display), registers the templates and runs.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cli/command_line.h"
#include "game_setup.h"
#include "game_state.h"
#include "keys.h"
#include "launchlab/launch_lab.h"
#include "options.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/render/screenshot.h"
#include "platform/runtime/headless.h"
#include "platform/runtime/stop_signals.h"
#include "platform/runtime/window.h"
#include "platform/scene/object.h"
#include "platform/scene/templates.h"
#include "platform/store/preference_store.h"
#include "scenario.h"

namespace {

constexpr uint64_t kHeadlessFrames = 600;  // ten seconds of game time

// Where this run keeps its store and log, settled before anything is opened.
struct DataFolder {
  std::filesystem::path dir;
  bool usable = true;
};

// A --data-dir that cannot be used ends the run at once; the default folder falling
// through only costs this run its saves, said once.
std::optional<DataFolder> choose_data_folder(const app::Options& o) {
  DataFolder folder{pf::PreferenceStore::default_data_dir(o.data_dir)};
  const std::string why = pf::PreferenceStore::prepare_data_dir(folder.dir);
  if (why.empty()) return folder;
  if (!o.data_dir.empty()) {
    std::cerr << "candy-pinball: cannot use the data folder " << folder.dir.string() << ": " << why << "\n";
    return std::nullopt;
  }
  pf::log_warning("cannot use the data folder " + folder.dir.string() + " (" + why +
                  "); progress is kept in memory and nothing is saved this run");
  folder.usable = false;
  return folder;
}

pf::RuntimeOptions runtime_options(const app::Options& o, const DataFolder& data, bool windowed) {
  pf::RuntimeOptions r;
  r.seed = o.seed;
  r.data_dir = data.dir;
  r.in_memory_store = !data.usable;
  r.language_override = o.lang;
  r.real_audio = windowed;
  r.windowed = windowed;
  r.log_file = data.usable;
  return r;
}

// The end of every run, however it ended: save, say what happened, write the picture.
// `picture` empty: none.
int finish_run(pf::Runtime& rt, const std::filesystem::path& picture, int rc) {
  if (const int signal = pf::stop_signal())
    pf::log_info(std::string("stopping: ") + pf::stop_signal_name(signal) + " received");
  if (!rt.store().flush()) rc = 1;
  const nlohmann::json state = app::game_state(rt);
  std::printf("headless: %llu frames (%.1f s of game time), screen %s, credit %d, candy %d\n",
              static_cast<unsigned long long>(rt.engine().clock.frame), rt.engine().time(),
              state["screen"].get<std::string>().c_str(), state["credit"].get<int>(), state["candy"].get<int>());
  if (picture.empty()) return rc;
  // A failed picture has been logged where it failed; only a written one is named.
  if (!pf::render_to_png(rt.scene(), rt.ui(), picture)) return 1;
  std::printf("screenshot: %s\n", picture.string().c_str());
  return rc;
}

// The game without a window for a while: what it showed at the end goes to a screenshot.
int run_headless(const app::Options& o, const DataFolder& data) {
  pf::HeadlessRuntime rt(runtime_options(o, data, false));
  app::register_templates(rt);
  app::start_game(rt, o, false);
  const uint64_t frames = o.frames.value_or(kHeadlessFrames);
  for (uint64_t i = 0; i < frames && pf::stop_signal() == 0; ++i) rt.frame(pf::HeadlessRuntime::kFrameSeconds);

  std::filesystem::path shot = o.screenshot;
  if (shot.empty() && data.usable) shot = data.dir / "headless.png";
  return finish_run(rt, shot, 0);
}

int run_launch_lab(const app::Options& o, const DataFolder& data) {
  LaunchLabOptions lab;
  lab.first_seed = o.seed;
  lab.jobs = static_cast<int>(o.jobs);
  lab.board = o.board == "score" ? LabGame::Score : LabGame::Candy;
  if (!o.screenshot.empty()) lab.picture = o.screenshot;
  else if (data.usable) lab.picture = data.dir / "launch-lab.png";
  std::error_code ec;
  if (lab.picture.has_parent_path()) std::filesystem::create_directories(lab.picture.parent_path(), ec);
  return RunLaunchLab(lab);
}

int run_windowed(const app::Options& o, const DataFolder& data) {
  pf::Runtime rt(runtime_options(o, data, true));
  app::register_templates(rt);
  app::start_game(rt, o, true);
  pf::WindowOptions w;
  w.max_frames = o.frames;
  w.on_key = [&rt](pf::Key key, bool down) { app::handle_key(rt, key, down); };
  const int rc = pf::run_window(rt, w);
  return finish_run(rt, o.screenshot, rc);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const app::ParseResult parsed = app::parse_options(args);
  if (!parsed.error.empty()) return cli::report_bad_command_line("candy-pinball", parsed.error, app::usage());
  const app::Options& o = parsed.options;
  if (o.help) {
    std::cout << app::usage();
    return 0;
  }
  const std::optional<DataFolder> data = choose_data_folder(o);
  if (!data) return cli::kBadCommandLineExit;
  if (o.launch_lab) return run_launch_lab(o, *data);
  if (!o.script.empty()) return app::run_script_file(o, std::cout, std::cerr);
  // From here a stop signal ends the run between frames, the orderly way.
  pf::catch_stop_signals();
  if (o.headless) return run_headless(o, *data);
  if (!pf::display_available()) {
    std::printf("candy-pinball: no display found; running the game headless instead\n");
    return run_headless(o, *data);
  }
  return run_windowed(o, *data);
}
