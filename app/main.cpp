// candy-pinball: picks a front end (window, or headless when asked or when there is no
// display), registers the game's templates, makes the long-lived objects and starts the
// first screen.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "autoplay.h"
#include "autoplay_run.h"
#include "game/assets/asset_list.h"
#include "cli/command_line.h"
#include "game_setup.h"
#include "game_state.h"
#include "lab/launch_lab.h"
#include "options.h"
#include "player.h"
#include "recorder.h"
#include "rules_id.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/render/screenshot.h"
#include "platform/runtime/headless.h"
#include "platform/runtime/stop_signals.h"
#include "platform/runtime/window.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/store/preference_store.h"
#include "run_end.h"
#include "run_start.h"
#include "scenario.h"
#include "session_seed.h"
#include "windowed.h"

namespace {

constexpr uint64_t kHeadlessFrames = 600;  // ten seconds of game time
constexpr const char* kResultShotName = "autoplay-result.png";

// Where this run keeps its store and log, settled before anything is opened.
struct DataFolder {
  std::filesystem::path dir;
  bool usable = true;
  std::string why;  // why it cannot be used
};

// A --data-dir that cannot be used ends the run at once; the default folder falling
// through only costs this run its saves, said once.
std::optional<DataFolder> choose_data_folder(const app::Options& o) {
  std::string note;
  DataFolder folder{pf::PreferenceStore::default_data_dir(o.data_dir, &note)};
  if (!note.empty()) pf::log_warning(note);
  const std::string why = pf::PreferenceStore::prepare_data_dir(folder.dir);
  if (why.empty()) return folder;
  if (!o.data_dir.empty()) {
    std::cerr << "candy-pinball: cannot use the data folder " << folder.dir.string() << ": " << why << "\n";
    return std::nullopt;
  }
  pf::log_warning("cannot use the data folder " + folder.dir.string() + " (" + why +
                  "); progress is kept in memory and nothing is saved this run");
  folder.usable = false;
  folder.why = "cannot use the data folder " + folder.dir.string() + ": " + why;
  return folder;
}

// Where the runtime keeps the saves and the log: in the folder chosen, or in memory when it
// cannot be used.
void use_data_folder(pf::RuntimeOptions& r, const DataFolder& data) {
  r.data_dir = data.dir;
  r.in_memory_store = !data.usable;
  r.unsaved_reason = data.why;  // the run's saves are lost: its end says so
  r.log_file = data.usable;
}

pf::RuntimeOptions headless_runtime(const app::Options& o, const DataFolder& data) {
  pf::RuntimeOptions r = app::runtime_options(o, false);
  use_data_folder(r, data);
  return r;
}

// The picture a run writes into the data folder unasked; none where the folder holds no
// saves of this run, or belongs to another copy of the game still running.
std::filesystem::path default_picture(const DataFolder& data, pf::Runtime& rt, const char* name) {
  if (!data.usable || rt.store().other_copy_running()) return {};
  return data.dir / name;
}

int run_autoplay_headless(const app::Options& o, const DataFolder& data, app::AutoGame game) {
  pf::HeadlessRuntime rt(headless_runtime(o, data));
  std::optional<app::Recorder> recorder;
  if (!o.record.empty()) recorder.emplace(rt, o, true);
  app::register_templates(rt);
  app::start_game(rt, o, true);
  app::AutoPlayer& player = app::AddAutoPlayer(rt, o, game);
  const size_t asked = static_cast<size_t>(o.games.value_or(1));
  // A result is waiting for its picture: only the last game's is drawn, once.
  bool shot_due = false;
  player.on_result = [&](const app::GameResult& r) {
    std::printf("%s\n", app::result_line(game, r).c_str());
    std::fflush(stdout);
    shot_due = true;
  };
  std::filesystem::path shot = o.screenshot;
  if (shot.empty()) shot = default_picture(data, rt, kResultShotName);
  bool shot_written = false;
  int rc = 0;
  auto take_shot = [&] {
    shot_due = false;
    if (!rt.pictures().write_png(shot)) return false;
    shot_written = true;
    return true;
  };
  while (!player.finished() && !rt.quit_requested() && pf::stop_signal() == 0) {
    rt.frame(pf::HeadlessRuntime::kFrameSeconds);
    // The last game's result dialog is on screen now.
    if (shot_due && !shot.empty() && player.results().size() >= asked && !take_shot()) {
      rc = 1;
      break;
    }
  }
  // Ended before the last game (a stop signal, a failure): the result still shown, if any.
  if (shot_due && !shot.empty() && player.ResultOnScreen() && !take_shot()) rc = 1;
  if (!app::autoplay_done(player, o)) rc = 1;
  if (recorder && !recorder->finish(std::cerr)) rc = 1;
  rc = app::finish_run(rt, {.front_end = "autoplay", .rc = rc});
  if (shot_written) std::printf("screenshot: %s\n", shot.string().c_str());
  return rc;
}

int run_headless(const app::Options& o, const DataFolder& data) {
  app::log_seed(o.seed, false);
  if (!o.autoplay.empty()) return run_autoplay_headless(o, data, *app::parse_auto_game(o.autoplay));
  pf::HeadlessRuntime rt(headless_runtime(o, data));
  std::optional<app::Recorder> recorder;
  if (!o.record.empty()) recorder.emplace(rt, o, true);
  app::register_templates(rt);
  app::start_game(rt, o, true);
  const uint64_t frames = o.frames.value_or(kHeadlessFrames);
  for (uint64_t i = 0; i < frames && pf::stop_signal() == 0 && !rt.quit_requested(); ++i)
    rt.frame(pf::HeadlessRuntime::kFrameSeconds);
  std::filesystem::path shot = o.screenshot;
  if (shot.empty()) shot = default_picture(data, rt, "headless.png");
  const int rc = recorder && !recorder->finish(std::cerr) ? 1 : 0;
  return app::finish_run(rt, {.front_end = "headless", .picture = shot, .rc = rc});
}

int run_launch_lab(const app::Options& o, const DataFolder& data) {
  LaunchLabOptions lab;
  lab.first_seed = o.seed;
  lab.jobs = static_cast<int>(o.jobs);
  lab.board = games::Find(o.board);
  if (!o.screenshot.empty()) lab.picture = o.screenshot;
  else if (data.usable) lab.picture = data.dir / "launch-lab.png";
  std::error_code ec;
  if (lab.picture.has_parent_path()) std::filesystem::create_directories(lab.picture.parent_path(), ec);
  return RunLaunchLab(lab);
}

int run_windowed(const app::Options& o, const DataFolder& data, std::chrono::steady_clock::time_point launched) {
  app::WindowedSession session(o, {.entropy = app::system_entropy,
                                   .saves = [&data](pf::RuntimeOptions& r) { use_data_folder(r, data); }});
  pf::WindowOptions w = session.window_options(launched);
  w.icon = std::string(assets::kAppIcon);
  return session.finish(pf::run_window(session.runtime(), w, &session.report()));
}

// Lines for standard output that never got there are a failure, said on standard error;
// what the run saved stays saved.
int checked_stdout(int rc) {
  errno = 0;
  std::cout.flush();
  bool ok = static_cast<bool>(std::cout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) ok = false;
  if (ok) return rc;
  const std::string why = errno != 0 ? std::string(": ") + std::strerror(errno) : "";
  std::fprintf(stderr, "candy-pinball: could not write to standard output%s\n", why.c_str());
  return rc == 0 ? 1 : rc;
}

// `answered`: --help or --version, whose answer checks its own writes.
int run_main(int argc, char** argv, bool& answered) {
  const auto launched = std::chrono::steady_clock::now();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const app::ParseResult parsed = app::parse_options(args);
  if (!parsed.error.empty()) return cli::report_bad_command_line("candy-pinball", parsed.error, app::usage());
  answered = parsed.asked != cli::Asked::run;
  if (answered)
    return cli::answer(parsed.asked, {"candy-pinball", app::usage(), app::rules_id()}, std::cout, std::cerr);
  app::Options o = parsed.options;
  if (const std::optional<int> bad = app::start_run(o, std::cerr)) return *bad;
  // The desktop entry's StartupWMClass; SDL would otherwise take the file name, which a
  // renamed copy changes.
  pf::set_window_class("candy-pinball");
  // A replay keeps nothing and reads no saves: the recording holds what it needs.
  if (!o.replay.empty()) {
    pf::catch_stop_signals();
    return app::run_replay(o, std::cout, std::cerr);
  }
  const std::optional<DataFolder> data = choose_data_folder(o);
  if (!data) return cli::kBadCommandLineExit;
  if (o.launch_lab) return run_launch_lab(o, *data);
  // From here a stop signal ends the run between frames, the orderly way.
  pf::catch_stop_signals();
  if (!o.script.empty()) return app::run_script_file(o, std::cout, std::cerr);
  if (o.headless) return run_headless(o, *data);
  if (!pf::display_available()) {
    std::printf("candy-pinball: no display found; playing one candy game headless instead\n");
    if (o.autoplay.empty()) o.autoplay = "candy";
    return run_headless(o, *data);
  }
  return run_windowed(o, *data, launched);
}

}  // namespace

int main(int argc, char** argv) {
  bool answered = false;
  const int rc = run_main(argc, argv, answered);
  return answered ? rc : checked_stdout(rc);
}
