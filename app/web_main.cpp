// The browser build's entry: the page passes its URL parameters as options, the resources
// come packed beside the page, the saves live in IndexedDB (mounted at kSaveDir before main
// runs), and the frame loop runs from the browser's animation frames.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "autoplay.h"
#include "cli/command_line.h"
#include "cli/game_resources.h"
#include "game/ads/app_open_ad_manager.h"
#include "game/data/game_session.h"
#include "game/screens/my_lobby.h"
#include "game/assets/asset_list.h"
#include "game_setup.h"
#include "game_state.h"
#include "keys.h"
#include "options.h"
#include "player.h"
#include "recorder.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/device/device.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/window.h"
#include "platform/store/preference_store.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "run_end.h"
#include "save_notice.h"
#include "scenario.h"
#include "session_seed.h"

namespace {

// Both are made before main: the resources by the page's packed data, the saves' folder by
// the store's start-up in the page (mounted from IndexedDB).
constexpr const char* kResourceDir = "/resources";
constexpr const char* kSaveDir = "/save";

// The running game, for the page's own checks (the browser test asks for it).
pf::Runtime* g_runtime = nullptr;
const app::SaveNotice* g_save_notice = nullptr;
// What the page's frame loop measured so far.
pf::WindowReport g_report;
// The seed this page session plays, drawn or given.
uint64_t g_seed = 0;

// 64 bits from the browser's cryptographic random source.
EM_JS(double, page_entropy_word, (), {
  const words = new Uint32Array(1);
  crypto.getRandomValues(words);
  return words[0];
});

uint64_t page_entropy() {
  const auto high = static_cast<uint64_t>(page_entropy_word()), low = static_cast<uint64_t>(page_entropy_word());
  return (high << 32) ^ low;
}

}  // namespace

// The game's state as the scenario driver's JSON line; "null" before the game runs.
extern "C" EMSCRIPTEN_KEEPALIVE const char* candy_state() {
  static std::string text;
  if (!g_runtime) return "null";
  nlohmann::json s = app::game_state(*g_runtime);
  // What the page adds: whether the app is in the background, the app-open ad's step, and
  // whether one is ready, and whether the player has been told that progress is not saved.
  const pf::PreferenceStore& store = g_runtime->store();
  // Read, not made: the manager is created on first use by the game alone.
  const auto& open_ad = Session(g_runtime->engine()).AppOpenAdManager.Instance;
  s["page"] = {{"background", g_runtime->device().in_background()},
               {"app_open_step", open_ad ? nlohmann::json(open_ad->IsShowIngAd()) : nlohmann::json(nullptr)},
               {"app_open_ready", open_ad && open_ad->IsAdAvailable()},
               {"save_notice", {{"told", g_save_notice && g_save_notice->told()},
                                {"showing", g_save_notice && g_save_notice->showing()},
                                {"mark", g_save_notice && g_save_notice->marked()}}},
               {"saves_off", store.saves_off()},
               {"seed", std::to_string(g_seed)},  // as text: a double would round it
               {"failed_flushes", store.failed_flushes()},
               {"save_problem", store.save_problem()},
               // The later pack still on its way, and the lobby's "loading" cover over a game
               // that waits for it.
               {"resources_arriving", pf::resources_arriving()},
               {"pack_wait", [] {
                  const pf::Object* wait = g_runtime->scene().find(kPackWaitName);
                  return wait && !wait->destroy_pending() && wait->shown();
                }()}};
  text = s.dump();
  return text.c_str();
}

// The page wrote the later pack's files under the resource root: what waited for them goes on.
extern "C" EMSCRIPTEN_KEEPALIVE void candy_resources_in() { pf::set_resources_arriving(false); }

// The shown buttons as {"name", "x", "y", "w", "h"} in the canvas element's drawing-buffer
// pixels (y down), placed as the letterbox places the canvas, and the least touch area a
// button gets ("touch", set by the last press); "null" before the game runs.
extern "C" EMSCRIPTEN_KEEPALIVE const char* candy_controls() {
  static std::string text;
  if (!g_runtime) return text = "null", text.c_str();
  int out_w = 0, out_h = 0;
  if (emscripten_get_canvas_element_size("#canvas", &out_w, &out_h) != EMSCRIPTEN_RESULT_SUCCESS) out_w = out_h = 0;
  const pf::Viewport view = pf::letterbox(out_w, out_h);
  nlohmann::json list = nlohmann::json::array();
  for (pf::Object* o : g_runtime->ui().draw_list()) {
    const auto* rect = o->get<pf::UiRect>();
    if (o->destroy_pending() || !o->get<pf::Button>() || !rect) continue;
    const pf::Vec2 c = rect->center(), half = rect->size() * 0.5f;
    const pf::Vec2 top_left = pf::canvas_to_window(view, {c.x - half.x, c.y + half.y});
    list.push_back({{"name", o->name()}, {"x", top_left.x}, {"y", top_left.y},
                    {"w", rect->size().x * view.scale}, {"h", rect->size().y * view.scale}});
  }
  // The smallest touch area a button has, in the same pixels (0: the drawn rectangles only).
  const float touch = g_runtime->ui().min_touch_size() * view.scale;
  text = nlohmann::json{{"width", out_w}, {"height", out_h}, {"touch", touch}, {"controls", std::move(list)}}.dump();
  return text.c_str();
}

// The frame loop's own figures from frame `first` on: frames made, the median, 99th
// percentile and worst time making one (update and drawing), those over one 60 Hz period;
// the frames made in all, those of them drawn (a still screen draws none), and how long
// the first one took from main's start.
extern "C" EMSCRIPTEN_KEEPALIVE const char* candy_frames(int first) {
  static std::string text;
  const pf::FrameTimeSummary s = g_report.frame_times.summary(static_cast<size_t>(std::max(first, 0)));
  text = nlohmann::json{{"all_frames", g_report.frame_times.count()},
                        {"drawn_frames", g_report.frames_drawn},
                        {"frames", s.frames},
                        {"median_ms", s.median_ms},
                        {"p99_ms", s.p99_ms},
                        {"worst_ms", s.worst_ms},
                        {"over_budget", s.over_budget},
                        {"first_frame_seconds", g_report.first_frame_seconds}}
             .dump();
  return text.c_str();
}

namespace {

// The page's session: a runtime that lives as long as the page (the loop outlives main), its
// screens and sounds, and the save notice the page's own controls talk to.
pf::Runtime& open_page_session(const app::Options& o) {
  pf::RuntimeOptions r;
  r.seed = o.seed;
  r.data_dir = o.data_dir;
  r.language_override = o.lang;
  r.real_audio = true;
  r.sound_rate = assets::kSoundRate;
  r.sound_channels = 1;
  r.windowed = true;
  r.log_file = false;  // the console has every line already
  // Lives as long as the page: the loop outlives main.
  auto* rt = new pf::Runtime(r);
  g_runtime = rt;
  app::register_templates(*rt);
  app::start_game(*rt, o, !o.autoplay.empty());
  rt->audio().preload(app::sounds(false));
  rt->audio().preload_later(app::sounds(true));
  app::SaveNotice& notice = app::add_save_notice(rt->scene());
  // The page may have more to say, and to offer, than the reason (another tab has the game).
  notice.on_mark_tapped = [] { EM_ASM({ if (Module.cpSavesMarkTapped) Module.cpSavesMarkTapped(); }); };
  g_save_notice = &notice;
  return *rt;
}

// With ?autoplay=, the self-playing player, its result lines on the console.
app::AutoPlayer* add_page_autoplayer(pf::Runtime& runtime, const app::Options& o) {
  if (o.autoplay.empty()) return nullptr;
  const app::AutoGame game = *app::parse_auto_game(o.autoplay);
  app::AutoplaySetup setup;
  setup.game = game;
  setup.games = static_cast<int>(o.games.value_or(1));
  setup.seed = o.seed;
  app::AutoPlayer* player = &app::AddAutoPlayer(runtime, setup);
  player->on_result = [game](const app::GameResult& result) {
    std::cout << app::result_line(game, result) << std::endl;
  };
  return player;
}

}  // namespace

int main(int argc, char** argv) {
  const auto launched = std::chrono::steady_clock::now();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const app::ParseResult parsed = app::parse_options(args);
  if (!parsed.error.empty()) return cli::report_bad_command_line("candy-pinball", parsed.error, app::usage());
  app::Options o = parsed.options;
  pf::set_stderr_level(o.verbose ? pf::LogLevel::Info : pf::LogLevel::Warning);
  o.resources = kResourceDir;
  if (!cli::use_game_resources("candy-pinball", o.resources, std::cerr)) return cli::kBadCommandLineExit;
  // The start-up pack is in; the page says whether the later one still is not.
  pf::set_resources_arriving(EM_ASM_INT({ return Module.cpResourcesArriving ? 1 : 0; }) != 0);
  if (o.data_dir.empty()) o.data_dir = kSaveDir;
  if (!o.record.empty()) {
    if (const std::string why = app::record_target_problem(o.record); !why.empty()) {
      std::cerr << "candy-pinball: will not write the recording to " << o.record << ": " << why << std::endl;
      return cli::kBadCommandLineExit;
    }
  }
  // A replay runs headless to its end inside this call, its verdict on the console.
  if (!o.replay.empty()) {
    o.headless = true;
    const int rc = app::run_replay(o, std::cout, std::cerr);
    std::cout.flush();
    EM_ASM({ Module.replayExit = $0; }, rc);
    return rc;
  }
  // The scenario driver runs to its end inside this call, its state lines on the console.
  if (!o.script.empty()) {
    const int rc = app::run_script_file(o, std::cout, std::cerr);
    std::cout.flush();
    EM_ASM({ Module.scriptExit = $0; }, rc);
    return rc;
  }

  // A scenario above keeps its fixed seed; a page session draws its own unless ?seed= is given.
  o.seed = app::session_seed(o, page_entropy);
  app::log_seed(o.seed, !o.seed_given);
  g_seed = o.seed;
  pf::Runtime* rt = &open_page_session(o);
  app::AutoPlayer* player = add_page_autoplayer(*rt, o);

  pf::WindowOptions w;
  w.max_frames = o.frames;
  w.launched = launched;
  w.warm_sprites = app::sprites_to_warm();
  w.on_key = [rt](pf::Key key, bool down) { app::handle_key(*rt, key, down); };
  w.on_end = [rt, player](int rc) {
    if (player && !player->failure().empty()) {
      std::cerr << "candy-pinball: autoplay gave up after " << player->results().size() << " games: "
                << player->failure() << std::endl;
      rc = 1;
    }
    rc = app::finish_run(*rt, {.front_end = "window", .rc = rc});
    // The page shows its own end (Quit) in place of the stopped canvas.
    EM_ASM({
      Module.gameExit = $0;
      if (Module.cpGameEnded) Module.cpGameEnded($0);
    }, rc);
  };
  return pf::run_window(*rt, w, &g_report);
}
