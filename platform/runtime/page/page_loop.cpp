// The page's frame loop: the browser calls it once an animation frame, and run_window()
// returns as soon as it is started.
#include <emscripten.h>

#include <memory>
#include <string>

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/worker_tasks.h"
#include "platform/device/device.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/backing_store.h"
#include "platform/runtime/still_screen.h"
#include "platform/store/preference_store.h"
#include "window_core.h"

// In page_loop.js.
extern "C" {
void pf_page_loop_listen(void* loop);
void pf_page_loop_unlisten();
void pf_page_first_frame();
}

namespace pf {
namespace window_detail {

// The browser decides full screen; SDL's request goes to it.
bool window_manager_present(SDL_Window*) { return true; }

// Without WebGL the frame buffer is the canvas's CSS size: the canvas is sized anew to it.
void software_canvas_chosen(SDL_Window* window) {
  set_software_canvas(true);
  int css_w = 0, css_h = 0;
  SDL_GetWindowSize(window, &css_w, &css_h);
  SDL_SetWindowSize(window, css_w, css_h);
}

}  // namespace window_detail

namespace {

using namespace window_detail;

// Everything the page's frame loop keeps between the browser's calls.
struct PageLoop {
  Runtime& runtime;
  WindowOptions options;
  WindowReport* report;
  WindowReport local;
  std::unique_ptr<OpenWindow> window;
  std::unique_ptr<Controllers> pads;
  bool pads_ready = false;
  FrameClock clock;
  std::unique_ptr<SpriteWarmer> warmer;
  uint64_t frames = 0;
  StillScreen still;

  WindowReport& r() { return report ? *report : local; }
  EventTargets targets() { return {runtime, *window, options, clock, *pads}; }
  void end();
  void pass();
  void shown_or_hidden(bool hidden);
  void pace(bool changed);
  void wake();
};

void PageLoop::end() {
  pf_page_loop_unlisten();
  emscripten_cancel_main_loop();
  warmer.reset();
  pads.reset();
  if (pads_ready) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  window.reset();
  runtime.audio().finish_opening();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  auto on_end = std::move(options.on_end);
  delete this;
  if (on_end) on_end(0);
}

// One browser animation frame: one game frame (the fixed 240 Hz steps inside it unchanged),
// then the work the desktop gives to worker threads.
void PageLoop::pass() {
  handle_events(targets());
  if (options.before_frame) options.before_frame();
  if (runtime.quit_requested() || !frames_left(options, frames)) return end();
  const float measured = clock.next();
  const float step = options.frame_step ? options.frame_step(measured) : measured;
  if (runtime.device().in_background()) {
    runtime.frame(step);
    worker_tasks().drain();
    return;
  }
  const double start = seconds_now();
  // Asleep, a pass brings a slow timer's time: in frames the runtime takes whole.
  float left = step;
  for (; still.asleep() && left > Runtime::kMaxFrameSeconds; left -= Runtime::kMaxFrameSeconds)
    runtime.frame(Runtime::kMaxFrameSeconds);
  runtime.frame(left);
  const bool drew = draw_frame(*window);
  if (warmer && seconds_now() - start < kWarmUpBelowSeconds) warmer->upload_next(*window->renderer);
  r().frame_times.add(seconds_now() - start);
  // A still screen presents nothing: the canvas keeps showing the last frame.
  if (drew) {
    SDL_RenderPresent(window->sdl_renderer);
    ++r().frames_drawn;
  }
  // A replay or a scripted run keeps its frames: it is not a player looking at the screen.
  if (options.live_input && !options.frame_step) pace(still.frame(seconds_now(), drew));
  // The sounds came after the first frame: the device opens with them (once; a no-op after).
  if (frames > 0 && !resources_arriving()) runtime.audio().open_device();
  worker_tasks().drain();
  if (frames == 0) {
    // On the page's own clock (from navigation), for measuring the whole start.
    pf_page_first_frame();
    after_first_frame(runtime, options, *window, r(), warmer);
  }
  ++frames;
}

// From inside a pass: the runner schedules the next one by the timing set here.
void PageLoop::pace(bool changed) {
  if (!changed) return;
  if (still.asleep())
    emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, static_cast<int>(StillScreen::kSleepTickSeconds * 1000));
  else
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
}

// From outside a pass (input): the slow timer's pending pass is dropped and a display
// frame asked for now.
void PageLoop::wake() {
  if (!still.wake()) return;
  emscripten_pause_main_loop();
  emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
  emscripten_resume_main_loop();
}

// A hidden page gets no animation frames, so its going away and coming back are handled at
// once: the window events SDL queued for it first (in order, so none is left to replay
// later), then the state the page is in now. Going away also has the store keep what it
// committed, as the page may be closed or discarded without another frame.
void PageLoop::shown_or_hidden(bool hidden) {
  handle_events(targets());
  if (hidden) runtime.store().keep_committed();
  window->renderer->invalidate();
  // Hidden, the page must get no frames at all, as display frames stop; shown, it draws.
  wake();
  if (!options.live_input) return;
  Device& device = runtime.device();
  if (hidden) {
    device.notify_background();
  } else if (device.in_background()) {
    device.notify_foreground();
    runtime.reset_accumulator();
    clock.restart();
  }
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void pf_page_visibility(void* loop, int hidden) {
  static_cast<PageLoop*>(loop)->shown_or_hidden(hidden != 0);
}

// Input reached the page: a sleeping loop takes display frames again before it is read.
extern "C" EMSCRIPTEN_KEEPALIVE void pf_page_input(void* loop) { static_cast<PageLoop*>(loop)->wake(); }

extern "C" EMSCRIPTEN_KEEPALIVE void pf_page_closing(void* loop) {
  static_cast<PageLoop*>(loop)->runtime.store().keep_committed();
}

int run_window(Runtime& runtime, const WindowOptions& options, WindowReport* report) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log_error(std::string("cannot open a window: ") + SDL_GetError());
    return 1;
  }
  auto window = open_window(runtime, options);
  if (!window) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return 1;
  }
  // Owned by the loop itself from here: it deletes itself when it ends.
  auto* loop = new PageLoop{runtime, options, report};
  loop->window = std::move(window);
  loop->r().vsync = true;  // the browser paces animation frames to the display
  loop->pads_ready = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  loop->pads = std::make_unique<Controllers>();
  if (frames_left(options, 0)) draw_unshown(*loop->window);
  // After SDL's own listeners (the window registered them), so its queued events come first.
  pf_page_loop_listen(loop);
  emscripten_set_main_loop_arg([](void* arg) { static_cast<PageLoop*>(arg)->pass(); }, loop, 0, 0);
  return 0;
}

}  // namespace pf

// Asked by the page's display-ratio lookup, which the window's canvas sizing goes through.
// Here, beside the loop that is always linked, so the export is never left out of the page.
extern "C" EMSCRIPTEN_KEEPALIVE double pf_backing_pixel_ratio(double css_width, double css_height, double device_ratio) {
  return pf::backing_pixel_ratio(css_width, css_height, device_ratio, pf::software_canvas());
}
