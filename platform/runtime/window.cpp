#include "platform/runtime/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/render/screenshot.h"
#include "platform/render/renderer.h"
#include "platform/runtime/runtime.h"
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

int run_window(Runtime& runtime, const WindowOptions& options) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log_error(std::string("cannot open a window: ") + SDL_GetError());
    return 1;
  }
  // Portrait 2:3, as large as fits the display.
  int w = kCanvasWidth, h = kCanvasHeight;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.h < h + 40) {
    h = std::max(320, usable.h - 60);
    w = h * kCanvasWidth / kCanvasHeight;
  }
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    log_error(std::string("cannot create the window: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return 1;
  }
  SDL_Renderer* sdl_renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!sdl_renderer) sdl_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!sdl_renderer) {
    log_error(std::string("cannot create a renderer: ") + SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return 1;
  }
  // The screen must not sleep while the game runs.
  runtime.device().set_keep_screen_on(true);
  auto renderer = Renderer::create(sdl_renderer, runtime.scene(), runtime.ui());

  Device& device = runtime.device();
  const uint64_t freq = SDL_GetPerformanceFrequency();
  uint64_t last = SDL_GetPerformanceCounter();
  uint64_t frames = 0;
  bool running = true;
  while (running) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
            runtime.post_pointer({PointerAction::Down, mouse_to_canvas(window, sdl_renderer, e.button.x, e.button.y)});
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
            runtime.post_pointer({PointerAction::Up, mouse_to_canvas(window, sdl_renderer, e.button.x, e.button.y)});
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which != SDL_TOUCH_MOUSEID)
            runtime.post_pointer({PointerAction::Move, mouse_to_canvas(window, sdl_renderer, e.motion.x, e.motion.y)});
          break;
        case SDL_FINGERDOWN:
          runtime.post_pointer({PointerAction::Move, finger_to_canvas(sdl_renderer, e.tfinger.x, e.tfinger.y)});
          runtime.post_pointer({PointerAction::Down, finger_to_canvas(sdl_renderer, e.tfinger.x, e.tfinger.y)});
          break;
        case SDL_FINGERMOTION:
          runtime.post_pointer({PointerAction::Move, finger_to_canvas(sdl_renderer, e.tfinger.x, e.tfinger.y)});
          break;
        case SDL_FINGERUP:
          runtime.post_pointer({PointerAction::Up, finger_to_canvas(sdl_renderer, e.tfinger.x, e.tfinger.y)});
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
          if (!e.key.repeat && options.on_key) options.on_key(to_key(e.key.keysym.sym), e.type == SDL_KEYDOWN);
          break;
        default: {
          // Window, app-state and quit events are the device's to interpret.
          const bool was_background = device.in_background();
          if (device.handle_sdl_event(e) && was_background && !device.in_background()) {
            runtime.reset_accumulator();
            last = SDL_GetPerformanceCounter();
          }
          break;
        }
      }
    }
    if (runtime.quit_requested()) running = false;
    if (!running) break;

    const uint64_t now = SDL_GetPerformanceCounter();
    const float dt = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(freq));
    last = now;
    runtime.frame(dt);

    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(sdl_renderer, &out_w, &out_h);
    renderer->draw(out_w, out_h);
    SDL_RenderPresent(sdl_renderer);
    ++frames;
    if (options.on_frame) options.on_frame();
    if (options.max_frames && frames >= options.max_frames) running = false;
  }
  if (!options.screenshot.empty() && !render_to_png(runtime.scene(), runtime.ui(), options.screenshot))
    log_error("could not write the screenshot " + options.screenshot.string());

  renderer.reset();
  SDL_DestroyRenderer(sdl_renderer);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  return 0;
}

}  // namespace pf
