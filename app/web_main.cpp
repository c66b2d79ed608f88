// The browser build's entry: the page passes its URL parameters as options, the resources
// come packed beside the page, the saves live in IndexedDB (mounted at kSaveDir before main
// runs), and the frame loop runs from the browser's animation frames.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "game/ads/app_open_ad_manager.h"
#include "game/data/game_session.h"
#include "game/screens/my_lobby.h"
#include "game_state.h"
#include "options.h"
#include "player.h"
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
#include "run_start.h"
#include "save_notice.h"
#include "scenario.h"
#include "windowed.h"

namespace {

// Both are made before main: the resources by the page's packed data, the saves' folder by
// the store's start-up in the page (mounted from IndexedDB).
constexpr const char* kResourceDir = "/resources";
constexpr const char* kSaveDir = "/save";

// The running game, for the page's own checks (the browser test asks for it); it lives as
// long as the page, as the loop outlives main.
app::WindowedSession* g_session = nullptr;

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
  if (!g_session) return "null";
  pf::Runtime& rt = g_session->runtime();
  const app::SaveNotice& notice = g_session->save_notice();
  nlohmann::json s = app::game_state(rt);
  // What the page adds: whether the app is in the background, the app-open ad's step, and
  // whether one is ready, and whether the player has been told that progress is not saved.
  const pf::PreferenceStore& store = rt.store();
  // Read, not made: the manager is created on first use by the game alone.
  const auto& open_ad = Session(rt.engine()).AppOpenAdManager.Instance;
  s["page"] = {{"background", rt.device().in_background()},
               {"app_open_step", open_ad ? nlohmann::json(open_ad->IsShowIngAd()) : nlohmann::json(nullptr)},
               {"app_open_ready", open_ad && open_ad->IsAdAvailable()},
               {"save_notice", {{"told", notice.told()}, {"showing", notice.showing()}, {"mark", notice.marked()}}},
               {"saves_off", store.saves_off()},
               {"seed", std::to_string(g_session->options().seed)},  // as text: a double would round it
               {"failed_flushes", store.failed_flushes()},
               {"save_problem", store.save_problem()},
               // The later pack still on its way, and the lobby's "loading" cover over a game
               // that waits for it.
               {"resources_arriving", pf::resources_arriving()},
               {"pack_wait", [&rt] {
                  const pf::Object* wait = rt.scene().find(kPackWaitName);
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
  if (!g_session) return text = "null", text.c_str();
  pf::Runtime& rt = g_session->runtime();
  int out_w = 0, out_h = 0;
  if (emscripten_get_canvas_element_size("#canvas", &out_w, &out_h) != EMSCRIPTEN_RESULT_SUCCESS) out_w = out_h = 0;
  const pf::Viewport view = pf::letterbox(out_w, out_h);
  nlohmann::json list = nlohmann::json::array();
  for (pf::Object* o : rt.ui().draw_list()) {
    const auto* rect = o->get<pf::UiRect>();
    if (o->destroy_pending() || !o->get<pf::Button>() || !rect) continue;
    const pf::Vec2 c = rect->center(), half = rect->size() * 0.5f;
    const pf::Vec2 top_left = pf::canvas_to_window(view, {c.x - half.x, c.y + half.y});
    list.push_back({{"name", o->name()}, {"x", top_left.x}, {"y", top_left.y},
                    {"w", rect->size().x * view.scale}, {"h", rect->size().y * view.scale}});
  }
  // The smallest touch area a button has, in the same pixels (0: the drawn rectangles only).
  const float touch = rt.ui().min_touch_size() * view.scale;
  text = nlohmann::json{{"width", out_w}, {"height", out_h}, {"touch", touch}, {"controls", std::move(list)}}.dump();
  return text.c_str();
}

// The frame loop's own figures from frame `first` on: frames made, the median, 99th
// percentile and worst time making one (update and drawing), those over one 60 Hz period;
// the frames made in all, those of them drawn (a still screen draws none), and how long
// the first one took from main's start.
extern "C" EMSCRIPTEN_KEEPALIVE const char* candy_frames(int first) {
  static std::string text;
  static const pf::WindowReport none;
  const pf::WindowReport& report = g_session ? g_session->report() : none;
  const pf::FrameTimeSummary s = report.frame_times.summary(static_cast<size_t>(std::max(first, 0)));
  text = nlohmann::json{{"all_frames", report.frame_times.count()},
                        {"drawn_frames", report.frames_drawn},
                        {"frames", s.frames},
                        {"median_ms", s.median_ms},
                        {"p99_ms", s.p99_ms},
                        {"worst_ms", s.worst_ms},
                        {"over_budget", s.over_budget},
                        {"first_frame_seconds", report.first_frame_seconds}}
             .dump();
  return text.c_str();
}

int main(int argc, char** argv) {
  const auto launched = std::chrono::steady_clock::now();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const app::ParseResult parsed = app::parse_options(args);
  if (!parsed.error.empty()) return cli::report_bad_command_line("candy-pinball", parsed.error, app::usage());
  app::Options o = parsed.options;
  o.resources = kResourceDir;
  if (o.data_dir.empty()) o.data_dir = kSaveDir;
  if (const std::optional<int> bad = app::start_run(o, std::cerr)) return *bad;
  // The start-up pack is in; the page says whether the later one still is not.
  pf::set_resources_arriving(EM_ASM_INT({ return Module.cpResourcesArriving ? 1 : 0; }) != 0);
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
  // The saves' folder is the page's own and the console has every line already: no log file.
  auto* session = new app::WindowedSession(o, {.entropy = page_entropy});
  g_session = session;
  // The page may have more to say, and to offer, than the reason (another tab has the game).
  session->save_notice().on_mark_tapped = [] { EM_ASM({ if (Module.cpSavesMarkTapped) Module.cpSavesMarkTapped(); }); };
  pf::WindowOptions w = session->window_options(launched);
  w.on_end = [session](int rc) {
    rc = session->finish(rc);
    // The page shows its own end (Quit) in place of the stopped canvas.
    EM_ASM({
      Module.gameExit = $0;
      if (Module.cpGameEnded) Module.cpGameEnded($0);
    }, rc);
  };
  return pf::run_window(session->runtime(), w, &session->report());
}
