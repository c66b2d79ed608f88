// candy-pinball: picks a front end (window, or headless when asked or when there is no
// display), registers the game's templates, makes the long-lived objects and starts the
// first screen.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "autoplay.h"
#include "game/candy/launch_lab.h"
#include "game/screens/screen_change.h"
#include "game_setup.h"
#include "game_state.h"
#include "keys.h"
#include "options.h"
#include "scenario.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/runtime/headless.h"
#include "platform/runtime/window.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/store/preference_store.h"

namespace {

constexpr uint64_t kHeadlessFrames = 600;  // ten seconds of game time
constexpr const char* kResultShotName = "autoplay-result.png";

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

std::filesystem::path data_file(const app::Options& o, const char* name) {
  return pf::PreferenceStore::default_data_dir(o.data_dir) / name;
}

bool write_screenshot(pf::HeadlessRuntime& rt, const std::filesystem::path& file) {
  if (rt.screenshot(file)) return true;
  std::fprintf(stderr, "candy-pinball: could not write the screenshot %s\n", file.string().c_str());
  return false;
}

app::AutoPlayer& add_player(pf::Runtime& rt, const app::Options& o, app::AutoGame game) {
  pf::Object& holder = *rt.scene().create("AutoPlayer").get();
  holder.set_keeps_across_screens(true);
  app::AutoplaySetup setup;
  setup.game = game;
  setup.games = static_cast<int>(o.games.value_or(1));
  setup.seed = o.seed;
  return holder.add<app::AutoPlayer>(setup, [&rt](const pf::PointerEvent& e) { rt.post_pointer(e); });
}

bool game_available(pf::Runtime& rt, app::AutoGame game) {
  if (game == app::AutoGame::Candy || rt.templates().has(kScoreTemplate)) return true;
  std::fprintf(stderr, "candy-pinball: --autoplay score needs the score game, which this build does not have yet\n");
  return false;
}

int run_autoplay_headless(const app::Options& o, app::AutoGame game) {
  pf::HeadlessRuntime rt(runtime_options(o, false));
  app::register_templates(rt);
  app::start_game(rt, o, true);
  if (!game_available(rt, game)) return 2;
  app::AutoPlayer& player = add_player(rt, o, game);
  bool shot_due = false;
  player.on_result = [&](const app::GameResult& r) {
    std::printf("%s\n", app::result_line(game, r).c_str());
    std::fflush(stdout);
    shot_due = true;
  };
  const std::filesystem::path shot = o.screenshot.empty() ? data_file(o, kResultShotName) : std::filesystem::path(o.screenshot);
  bool shot_written = false;
  while (!player.finished()) {
    rt.step_frames(1);
    if (shot_due) {
      // The result dialog is on screen now; the last game's picture is kept.
      shot_due = false;
      if (!write_screenshot(rt, shot)) return 1;
      shot_written = true;
    }
    if (rt.quit_requested()) break;
  }
  if (!player.failure().empty()) {
    std::fprintf(stderr, "candy-pinball: autoplay gave up: %s\n", player.failure().c_str());
    return 1;
  }
  if (static_cast<uint64_t>(player.results().size()) < o.games.value_or(1)) {
    std::fprintf(stderr, "candy-pinball: autoplay stopped after %zu games\n", player.results().size());
    return 1;
  }
  if (shot_written) std::printf("screenshot: %s\n", shot.string().c_str());
  return 0;
}

int run_headless(const app::Options& o) {
  if (!o.autoplay.empty()) return run_autoplay_headless(o, *app::parse_auto_game(o.autoplay));
  pf::HeadlessRuntime rt(runtime_options(o, false));
  app::register_templates(rt);
  app::start_game(rt, o, true);
  const uint64_t frames = o.frames.value_or(kHeadlessFrames);
  rt.step_frames(static_cast<int>(frames));
  const nlohmann::json state = app::game_state(rt);
  std::printf("headless: %llu frames (%.1f s of game time), screen %s, credit %d, candy %d\n",
              static_cast<unsigned long long>(frames), rt.engine().time(), state["screen"].get<std::string>().c_str(),
              state["credit"].get<int>(), state["candy"].get<int>());
  const std::filesystem::path shot = o.screenshot.empty() ? data_file(o, "headless.png") : std::filesystem::path(o.screenshot);
  if (!write_screenshot(rt, shot)) return 1;
  std::printf("screenshot: %s\n", shot.string().c_str());
  return 0;
}

int run_launch_lab(const app::Options& o) {
  pf::set_log_to_stderr(false);  // the balls' own log lines would drown the table
  LaunchLabOptions lab;
  lab.first_seed = o.seed;
  lab.picture = o.screenshot.empty() ? data_file(o, "launch-lab.png") : std::filesystem::path(o.screenshot);
  std::error_code ec;
  if (lab.picture.has_parent_path()) std::filesystem::create_directories(lab.picture.parent_path(), ec);
  const int rc = RunLaunchLab(lab);
  std::printf("picture: %s\n", lab.picture.string().c_str());
  return rc;
}

int run_windowed(const app::Options& o) {
  pf::Runtime rt(runtime_options(o, true));
  const bool autoplay = !o.autoplay.empty();
  app::register_templates(rt);
  app::start_game(rt, o, autoplay);
  app::AutoPlayer* player = nullptr;
  if (autoplay) {
    const app::AutoGame game = *app::parse_auto_game(o.autoplay);
    if (!game_available(rt, game)) return 2;
    player = &add_player(rt, o, game);
    player->on_result = [game](const app::GameResult& r) {
      std::printf("%s\n", app::result_line(game, r).c_str());
      std::fflush(stdout);
    };
  }
  pf::WindowOptions w;
  w.max_frames = o.frames.value_or(0);
  w.screenshot = o.screenshot;
  w.on_key = [&rt](pf::Key key, bool down) { app::handle_key(rt, key, down); };
  w.on_frame = [&rt, player] {
    if (player && player->finished()) rt.device().request_quit();
  };
  const int rc = pf::run_window(rt, w);
  if (player && !player->failure().empty()) {
    std::fprintf(stderr, "candy-pinball: autoplay gave up: %s\n", player->failure().c_str());
    return rc == 0 ? 1 : rc;
  }
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const app::ParseResult parsed = app::parse_options(args);
  if (!parsed.error.empty()) {
    std::cerr << "candy-pinball: " << parsed.error << "\n" << app::usage();
    return 2;
  }
  app::Options o = parsed.options;
  if (o.help) {
    std::cout << app::usage();
    return 0;
  }
  if (o.launch_lab) return run_launch_lab(o);
  if (!o.script.empty()) return app::run_script_file(o, std::cout, std::cerr);
  if (o.headless) return run_headless(o);
  if (!pf::display_available()) {
    std::printf("candy-pinball: no display found; playing one candy game headless instead\n");
    if (o.autoplay.empty()) o.autoplay = "candy";
    return run_headless(o);
  }
  return run_windowed(o);
}
