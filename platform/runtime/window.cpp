#include "platform/runtime/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/render/renderer.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/stop_signals.h"
#include "platform/ui/canvas.h"

namespace pf {

bool display_available() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
#if defined(__linux__) && !defined(__ANDROID__)
  // Without either variable no desktop is reachable; asking SDL would only print its
  // probing errors.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
    return false;
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  // The dummy and offscreen drivers open no display the player could see.
  const bool real = driver && std::string(driver) != "dummy" && std::string(driver) != "offscreen" &&
                    SDL_GetNumVideoDisplays() > 0;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return real;
}

namespace {

Key to_key(SDL_Keycode code) {
  switch (code) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_F11: return Key::F11;
    default: return Key::Other;
  }
}

Vec2 mouse_to_canvas(SDL_Window* window, SDL_Renderer* renderer, int x, int y) {
  int out_w = 0, out_h = 0, win_w = 0, win_h = 0;
  SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
  SDL_GetWindowSize(window, &win_w, &win_h);
  // High-DPI: window coordinates and output pixels can differ.
  const float sx = win_w > 0 ? static_cast<float>(out_w) / win_w : 1;
  const float sy = win_h > 0 ? static_cast<float>(out_h) / win_h : 1;
  return window_to_canvas(letterbox(out_w, out_h), {x * sx, y * sy});
}

Vec2 finger_to_canvas(SDL_Renderer* renderer, float nx, float ny) {
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
  return window_to_canvas(letterbox(out_w, out_h), {nx * out_w, ny * out_h});
}

}  // namespace

namespace {

// The open window, its SDL renderer and our renderer drawing into it; closed in reverse.
struct OpenWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl_renderer = nullptr;
  std::unique_ptr<Renderer> renderer;

  OpenWindow() = default;
  OpenWindow(const OpenWindow&) = delete;
  OpenWindow& operator=(const OpenWindow&) = delete;
  ~OpenWindow() {
    renderer.reset();
    if (sdl_renderer) SDL_DestroyRenderer(sdl_renderer);
    if (window) SDL_DestroyWindow(window);
  }
};

// Portrait 2:3, as large as fits the display.
SDL_Point portrait_size() {
  SDL_Point size{kCanvasWidth, kCanvasHeight};
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.h < size.y + 40) {
    size.y = std::max(320, usable.h - 60);
    size.x = size.y * kCanvasWidth / kCanvasHeight;
  }
  return size;
}

// The window with a vsynced renderer (software if nothing better); nullptr with an error line.
std::unique_ptr<OpenWindow> open_window(Runtime& runtime, const WindowOptions& options) {
  auto w = std::make_unique<OpenWindow>();
  const SDL_Point size = portrait_size();
  w->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                               size.y, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window) {
    log_error(std::string("cannot create the window: ") + SDL_GetError());
    return nullptr;
  }
  w->sdl_renderer = SDL_CreateRenderer(w->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!w->sdl_renderer) w->sdl_renderer = SDL_CreateRenderer(w->window, -1, SDL_RENDERER_SOFTWARE);
  if (!w->sdl_renderer) {
    log_error(std::string("cannot create a renderer: ") + SDL_GetError());
    return nullptr;
  }
  w->renderer = Renderer::create(w->sdl_renderer, runtime.scene(), runtime.ui());
  return w;
}

// The wall-clock time between frames; restarted when the app comes back from the background.
class FrameClock {
 public:
  FrameClock() : freq_(SDL_GetPerformanceFrequency()), last_(SDL_GetPerformanceCounter()) {}
  void restart() { last_ = SDL_GetPerformanceCounter(); }
  float next() {
    const uint64_t now = SDL_GetPerformanceCounter();
    const float dt = static_cast<float>(static_cast<double>(now - last_) / static_cast<double>(freq_));
    last_ = now;
    return dt;
  }

 private:
  uint64_t freq_;
  uint64_t last_;
};

void post_mouse(Runtime& runtime, const OpenWindow& w, PointerAction action, int x, int y) {
  runtime.post_pointer({action, mouse_to_canvas(w.window, w.sdl_renderer, x, y)});
}

void post_finger(Runtime& runtime, const OpenWindow& w, PointerAction action, const SDL_TouchFingerEvent& f) {
  runtime.post_pointer({action, finger_to_canvas(w.sdl_renderer, f.x, f.y)});
}

// One SDL event: pointer input to the runtime, keys to the app, the rest to the device.
void handle_event(const SDL_Event& e, Runtime& runtime, const OpenWindow& w, const WindowOptions& options,
                  FrameClock& clock) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
        post_mouse(runtime, w, e.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Down : PointerAction::Up, e.button.x,
                   e.button.y);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) post_mouse(runtime, w, PointerAction::Move, e.motion.x, e.motion.y);
      break;
    case SDL_FINGERDOWN:
      post_finger(runtime, w, PointerAction::Move, e.tfinger);
      post_finger(runtime, w, PointerAction::Down, e.tfinger);
      break;
    case SDL_FINGERMOTION: post_finger(runtime, w, PointerAction::Move, e.tfinger); break;
    case SDL_FINGERUP: post_finger(runtime, w, PointerAction::Up, e.tfinger); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (!e.key.repeat && options.on_key) options.on_key(to_key(e.key.keysym.sym), e.type == SDL_KEYDOWN);
      break;
    default: {
      // Window, app-state and quit events are the device's to interpret.
      Device& device = runtime.device();
      const bool was_background = device.in_background();
      if (device.handle_sdl_event(e) && was_background && !device.in_background()) {
        runtime.reset_accumulator();
        clock.restart();
      }
      break;
    }
  }
}

void draw_frame(OpenWindow& w) {
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(w.sdl_renderer, &out_w, &out_h);
  w.renderer->draw(out_w, out_h);
  SDL_RenderPresent(w.sdl_renderer);
}

bool frames_left(const WindowOptions& options, uint64_t frames) {
  return !options.max_frames || frames < *options.max_frames;
}

}  // namespace

int run_window(Runtime& runtime, const WindowOptions& options) {
  // Our handlers, not SDL's: SIGHUP too, and the same path as the headless front end.
  catch_stop_signals();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log_error(std::string("cannot open a window: ") + SDL_GetError());
    return 1;
  }
  auto window = open_window(runtime, options);
  if (!window) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return 1;
  }
  // The screen must not sleep while the game runs.
  runtime.device().set_keep_screen_on(true);

  FrameClock clock;
  for (uint64_t frames = 0; frames_left(options, frames); ++frames) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle_event(e, runtime, *window, options, clock);
    if (runtime.quit_requested() || stop_signal() != 0) break;
    runtime.frame(clock.next());
    draw_frame(*window);
  }
  window.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  return 0;
}

}  // namespace pf
