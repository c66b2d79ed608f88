// The desktop's window loop: it owns the thread, sleeps in the background and paces frames
// itself where the display does not.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/runtime/frame_pacer.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/stop_signals.h"
#include "window_core.h"

namespace pf {
namespace {

using namespace window_detail;

// Without a GPU render node the GL driver would be a software one: tens of megabytes of
// code generator and a slow start for no gain, where SDL's own software renderer draws a
// frame in a few milliseconds. A render driver chosen in the environment is left alone.
void prefer_software_rendering_without_gpu() {
#if defined(__linux__) && !defined(__ANDROID__)
  if (std::getenv("SDL_RENDER_DRIVER")) return;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return;
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  // Nor a GL context behind the window's own surface.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  log_info("no GPU render node: drawing with the software renderer");
#endif
}

// Shows the drawn frame; without vsync the pacer's wait comes first.
void present_frame(OpenWindow& w, FramePacer& pacer) {
  if (!w.vsync) {
    const double wait = pacer.wait_seconds(seconds_now());
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }
  SDL_RenderPresent(w.sdl_renderer);
}

// A still frame presents nothing, so no vsync paces the loop: it sleeps until the next
// frame's time, woken at once by an event (which is handled now).
void wait_still(const EventTargets& to, FramePacer& pacer) {
  const double wait = pacer.wait_seconds(seconds_now());
  const int ms = static_cast<int>(std::ceil(wait * 1000));
  SDL_Event e;
  if (ms > 0 && SDL_WaitEventTimeout(&e, ms)) handle_event(e, to);
}

// In the background nothing is drawn: the loop sleeps until an event or a short timeout
// (actions handed over from other threads still run).
constexpr int kBackgroundWaitMs = 100;

// The window and what the loop keeps between its frames.
struct DesktopLoop {
  Runtime& runtime;
  const WindowOptions& options;
  WindowReport& report;
  std::unique_ptr<OpenWindow> window;
  std::unique_ptr<Controllers> pads = std::make_unique<Controllers>();
  FrameClock clock;
  FramePacer pacer = FramePacer();
  std::unique_ptr<SpriteWarmer> warmer;

  EventTargets targets() { return {runtime, *window, options, clock, *pads}; }
  float step() {
    const float measured = clock.next();
    return options.frame_step ? options.frame_step(measured) : measured;
  }
  // False when the run ends before this frame.
  bool take_events();
  void shown_frame(uint64_t frame);
};

bool DesktopLoop::take_events() {
  SDL_Event e;
  if (runtime.device().in_background() && SDL_WaitEventTimeout(&e, kBackgroundWaitMs)) handle_event(e, targets());
  handle_events(targets());
  if (options.before_frame) options.before_frame();
  return !runtime.quit_requested() && stop_signal() == 0;
}

void DesktopLoop::shown_frame(uint64_t frame) {
  const double start = seconds_now();
  runtime.frame(step());
  const double stepped = seconds_now();
  const bool drew = draw_frame(*window);
  const double drawn = seconds_now();
  if (warmer && drawn - start < kWarmUpBelowSeconds) warmer->upload_next(*window->renderer);
  const double took = seconds_now() - start;
  report.frame_times.add(took);
  // Which frame and which half of it, for whoever chases a hitch in the log file.
  if (took > FrameTimes::kBudgetSeconds) {
    char line[120];
    std::snprintf(line, sizeof line, "slow frame %llu: %.1f ms (game %.1f ms, drawing %.1f ms)",
                  static_cast<unsigned long long>(frame), took * 1000, (stepped - start) * 1000,
                  (drawn - stepped) * 1000);
    log_info(line);
  }
  if (drew) {
    present_frame(*window, pacer);
    ++report.frames_drawn;
  } else {
    wait_still(targets(), pacer);
  }
  if (frame == 0) after_first_frame(runtime, options, *window, report, warmer);
}

// The window's own size is kept for the next start; SDL's parts close in reverse.
void close_window(DesktopLoop& loop, bool pads_ready) {
  const WindowSize& size = loop.window->windowed;
  if (!save_window_size(loop.runtime.store(), size))
    log_warning("the window's size " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                " was not kept");
  loop.warmer.reset();
  loop.pads.reset();
  if (pads_ready) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  loop.window.reset();
  // Its worker initialises SDL's audio; quitting subsystems must wait for it.
  loop.runtime.audio().finish_opening();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

}  // namespace

int run_window(Runtime& runtime, const WindowOptions& options, WindowReport* report) {
  WindowReport local;
  // Our handlers, not SDL's: SIGHUP too, and the same path as the headless front end.
  catch_stop_signals();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  prefer_software_rendering_without_gpu();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log_error(std::string("cannot open a window: ") + SDL_GetError());
    return 1;
  }
  DesktopLoop loop{runtime, options, report ? *report : local, open_window(runtime, options)};
  if (!loop.window) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return 1;
  }
  loop.report.vsync = loop.window->vsync;
  // Controllers are a bonus: without them the keyboard and the pointer still play.
  const bool pads_ready = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!pads_ready) log_warning(std::string("no game controllers: ") + SDL_GetError());
  // The screen must not sleep while the game runs.
  runtime.device().set_keep_screen_on(true);

  // An untimed, unshown draw of what the app built before the loop: the first screen's
  // sprites are read and its captions rasterised now, so the first frame costs what any
  // frame does. No game time passes and no hook runs; the frame loop clears it over.
  if (frames_left(options, 0)) draw_unshown(*loop.window);
  for (uint64_t frames = 0; frames_left(options, frames) && loop.take_events();) {
    if (runtime.device().in_background()) {
      runtime.frame(loop.step());
      continue;
    }
    loop.shown_frame(frames);
    ++frames;
  }
  close_window(loop, pads_ready);
  return 0;
}

}  // namespace pf
