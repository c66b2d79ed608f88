/*
 * Builds a playable session in its constructor, hands out the window's options, and turns the
 * loop's result into an exit code. The order is construction, window_options, the window's loop,
 * then finish, which reads the report that loop filled and asks the player and the recorder set up
 * at the start.
 */
#include "windowed.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <utility>

#include "autoplay_run.h"
#include "game/assets/asset_list.h"
#include "game_setup.h"
#include "keys.h"
#include "platform/audio/audio.h"
#include "platform/scene/scene.h"
#include "run_end.h"
#include "save_notice.h"
#include "session_seed.h"

namespace app {
namespace {

// Before anything reads the seed: the runtime, the recording and the self-player all use it.
Options with_session_seed(Options o, const WindowedHooks& hooks) {
  o.seed = session_seed(o, hooks.entropy);
  log_seed(o.seed, !o.seed_given);
  return o;
}

pf::RuntimeOptions windowed_runtime(const Options& o, const WindowedHooks& hooks) {
  pf::RuntimeOptions r = runtime_options(o, true);
  if (hooks.saves) hooks.saves(r);
  return r;
}

}  // namespace

// o_ is declared before rt_ and so is built first: the runtime's options are made from settings
// that already hold the session's seed.
WindowedSession::WindowedSession(Options o, const WindowedHooks& hooks)
    : o_(with_session_seed(std::move(o), hooks)), rt_(windowed_runtime(o_, hooks)) {
  const bool autoplay = !o_.autoplay.empty();
  if (!o_.record.empty()) recorder_.emplace(rt_, o_, autoplay);
  register_templates(rt_);
  start_game(rt_, o_, autoplay);
  rt_.audio().preload(sounds(false));
  rt_.audio().preload_later(sounds(true));
  if (autoplay) {
    const AutoGame game = *parse_auto_game(o_.autoplay);
    player_ = &AddAutoPlayer(rt_, o_, game);
    // game is captured by value because this callback outlives the constructor's local.
    player_->on_result = [game](const GameResult& r) {
      std::printf("%s\n", result_line(game, r).c_str());
      std::fflush(stdout);
    };
  }
  notice_ = &add_save_notice(rt_.scene());
}

WindowedSession::~WindowedSession() = default;

pf::WindowOptions WindowedSession::window_options(std::chrono::steady_clock::time_point launched) {
  pf::WindowOptions w;
  w.max_frames = o_.frames;
  w.launched = launched;
  w.warm_sprites = sprites_to_warm();
  // The handler keeps this, so the session must outlive the window's loop.
  w.on_key = [this](pf::Key key, bool down) { handle_key(rt_, key, down); };
  return w;
}

int WindowedSession::finish(int rc) {
  if (report_.first_frame_seconds >= 0)
    std::printf("first frame after %.0f ms (%s)\n", report_.first_frame_seconds * 1000,
                report_.vsync ? "vsync" : "no vsync, capped at 60 Hz");
  std::printf("%s\n", pf::summary_line(report_.frame_times.summary()).c_str());
  // Either verdict can only turn the code to 1, and the recording is finished even when the player
  // failed.
  if (player_ && !autoplay_done(*player_, o_)) rc = 1;
  if (recorder_ && !recorder_->finish(std::cerr)) rc = 1;
  return finish_run(rt_, {.front_end = "window", .picture = o_.screenshot, .rc = rc});
}

}  // namespace app
