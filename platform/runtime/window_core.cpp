#include "window_core.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/device/device.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/canvas.h"
#include "platform/ui/png_file.h"
#include "platform/ui/ui_system.h"

namespace pf {

void set_window_class(const std::string& name) {
  // SDL 2.26's X11 and Wayland drivers take the class from these variables, read when the
  // video subsystem starts; the hint names the program to the sound server and the rest.
  if (name.empty()) {
    SDL_ResetHint(SDL_HINT_APP_NAME);
    ::unsetenv("SDL_VIDEO_X11_WMCLASS");
    ::unsetenv("SDL_VIDEO_WAYLAND_WMCLASS");
  } else {
    SDL_SetHint(SDL_HINT_APP_NAME, name.c_str());
    ::setenv("SDL_VIDEO_X11_WMCLASS", name.c_str(), 1);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", name.c_str(), 1);
  }
}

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
  // A real display stays open for the window that follows: connecting again would cost
  // the first frame as much again.
  if (!real) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return real;
}

namespace window_detail {
namespace {

Key to_key(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_TAB: return (key.mod & KMOD_SHIFT) ? Key::BackTab : Key::Tab;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_F11: return Key::F11;
    default: return Key::Other;
  }
}

Key to_key(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return Key::PadSouth;
    case SDL_CONTROLLER_BUTTON_B: return Key::PadEast;
    case SDL_CONTROLLER_BUTTON_START: return Key::PadStart;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::Right;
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

// The window's size from the store, or portrait 2:3 as large as fits the display.
WindowSize first_size(Runtime& runtime) {
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
  return initial_window_size(runtime.store(), usable.w, usable.h);
}

void set_icon(SDL_Window* window, const std::string& resource) {
  if (resource.empty()) return;
  const auto file = find_resource(resource, {".png"});
  PngPicture picture;
  std::string why;
  if (!file || !read_png(*file, picture, why)) {
    log_warning("no window icon " + resource + (why.empty() ? "" : ": " + why));
    return;
  }
  // SDL wants the top row first; the picture keeps the bottom row first.
  std::vector<Color> rows(picture.pixels.size());
  const auto w = static_cast<size_t>(picture.width);
  for (int y = 0; y < picture.height; ++y)
    std::copy_n(picture.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(picture.height - 1 - y) * w),
                w, rows.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * w));
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rows.data(), picture.width, picture.height, 32,
                                                            picture.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    log_warning(std::string("no window icon: ") + SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

// The title bar and borders are known only once the window is up: with them it must still
// fit the display's usable area.
void fit_to_display(OpenWindow& w) {
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(w.window)), &usable) != 0) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(w.window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
  const WindowSize fitted = fit_window_size(w.windowed, usable.w, usable.h, left + right, top + bottom);
  if (fitted == w.windowed) return;
  w.windowed = fitted;
  SDL_SetWindowSize(w.window, fitted.width, fitted.height);
  SDL_SetWindowPosition(w.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

// The smallest touch area a button gets: 44 window units (CSS pixels on the page, points on
// a phone), the size a fingertip covers, in canvas units at the window's present size.
constexpr float kFingerWindowUnits = 44;
void set_finger_size(Runtime& runtime, const OpenWindow& w) {
  int out_w = 0, out_h = 0, win_w = 0, win_h = 0;
  SDL_GetRendererOutputSize(w.sdl_renderer, &out_w, &out_h);
  SDL_GetWindowSize(w.window, &win_w, &win_h);
  const Viewport view = letterbox(out_w, out_h);
  if (win_w <= 0 || out_w <= 0 || view.scale <= 0) return;
  runtime.ui().set_min_touch_size(kFingerWindowUnits * (static_cast<float>(out_w) / win_w) / view.scale);
}

void post_mouse(const EventTargets& to, PointerAction action, int x, int y) {
  set_finger_size(to.runtime, to.window);
  to.runtime.post_pointer({action, mouse_to_canvas(to.window.window, to.window.sdl_renderer, x, y)});
}

void post_finger(const EventTargets& to, PointerAction action, const SDL_TouchFingerEvent& f) {
  set_finger_size(to.runtime, to.window);
  to.runtime.post_pointer({action, finger_to_canvas(to.window.sdl_renderer, f.x, f.y)});
}

// Window, app-state and quit events: the remembered size, then the device's reading of them.
void window_or_app_event(const SDL_Event& e, const EventTargets& to) {
  OpenWindow& w = to.window;
  // The window's pixels may be gone (uncovered, resized, the device reset): draw anew.
  if (e.type == SDL_WINDOWEVENT || e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET)
    w.renderer->invalidate();
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !w.fullscreen &&
      !(SDL_GetWindowFlags(w.window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)))
    w.windowed = {e.window.data1, e.window.data2};
  Device& device = to.runtime.device();
  const bool was_background = device.in_background();
  if (device.handle_sdl_event(e) && was_background && !device.in_background()) {
    to.runtime.reset_accumulator();
    to.clock.restart();
  }
}

void controller_event(const SDL_Event& e, const EventTargets& to) {
  const auto& on_key = to.options.on_key;
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    to.pads.added(e.cdevice.which);
  } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
    for (const Key key : to.pads.removed(e.cdevice.which))
      if (on_key) on_key(key, false);
  } else {
    const Key key = to_key(static_cast<SDL_GameControllerButton>(e.cbutton.button));
    const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
    if (key != Key::Other && to.pads.button(e.cbutton.which, key, down) && on_key) on_key(key, down);
  }
}

}  // namespace

Controllers::~Controllers() {
  for (auto& [id, pad] : pads_)
    if (pad.handle) SDL_GameControllerClose(pad.handle);
}

void Controllers::added(int device_index) {
  SDL_GameController* handle = SDL_GameControllerOpen(device_index);
  if (!handle) {
    log_warning(std::string("cannot open a game controller: ") + SDL_GetError());
    return;
  }
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle));
  Pad& pad = pads_[id];
  if (pad.handle) {
    SDL_GameControllerClose(handle);  // told twice; SDL counts opens
    return;
  }
  pad.handle = handle;
  const char* name = SDL_GameControllerName(handle);
  log_info(std::string("game controller connected: ") + (name ? name : "unnamed"));
}

std::vector<Key> Controllers::removed(SDL_JoystickID id) {
  std::vector<Key> held;
  const auto it = pads_.find(id);
  if (it == pads_.end()) return held;
  held.assign(it->second.held.begin(), it->second.held.end());
  if (it->second.handle) {
    SDL_GameControllerClose(it->second.handle);
    log_info("game controller disconnected");
  }
  pads_.erase(it);
  return held;
}

bool Controllers::button(SDL_JoystickID id, Key key, bool down) {
  auto& held = pads_[id].held;
  return down ? held.insert(key).second : held.erase(key) > 0;
}

OpenWindow::~OpenWindow() {
  renderer.reset();
  if (sdl_renderer) SDL_DestroyRenderer(sdl_renderer);
  if (window) SDL_DestroyWindow(window);
}

float FrameClock::next() {
  const uint64_t now = SDL_GetPerformanceCounter();
  const float dt = static_cast<float>(static_cast<double>(now - last_) / static_cast<double>(freq_));
  last_ = now;
  return dt;
}

std::unique_ptr<OpenWindow> open_window(Runtime& runtime, const WindowOptions& options) {
  auto w = std::make_unique<OpenWindow>();
  w->windowed = first_size(runtime);
  w->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               w->windowed.width, w->windowed.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window) {
    log_error(std::string("cannot create the window: ") + SDL_GetError());
    return nullptr;
  }
  set_icon(w->window, options.icon);
  fit_to_display(*w);
  w->sdl_renderer = SDL_CreateRenderer(w->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!w->sdl_renderer) w->sdl_renderer = SDL_CreateRenderer(w->window, -1, SDL_RENDERER_SOFTWARE);
  if (!w->sdl_renderer) {
    log_error(std::string("cannot create a renderer: ") + SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info;
  // The software renderer takes the vsync flag but never waits for the display.
  w->vsync = SDL_GetRendererInfo(w->sdl_renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 &&
             std::string(info.name) != "software";
  log_info(std::string("renderer ") + info.name + (w->vsync ? " with vsync" : ", no vsync: frames capped at 60 Hz"));
  if (std::string(info.name) == "software") software_canvas_chosen(w->window);
  w->renderer = Renderer::create(w->sdl_renderer, runtime.scene(), runtime.ui());
  return w;
}

void toggle_fullscreen(OpenWindow& w) {
  if (w.fullscreen) {
    if (!w.own_fullscreen && SDL_SetWindowFullscreen(w.window, 0) != 0) {
      log_warning(std::string("cannot change to a window: ") + SDL_GetError());
      return;
    }
    // Set again: without a window manager SDL would keep the display's size as the window's.
    SDL_SetWindowSize(w.window, w.windowed.width, w.windowed.height);
    SDL_SetWindowPosition(w.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    w.fullscreen = w.own_fullscreen = false;
    return;
  }
  if (window_manager_present(w.window)) {
    if (SDL_SetWindowFullscreen(w.window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      log_warning(std::string("cannot change to full screen: ") + SDL_GetError());
      return;
    }
  } else {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(w.window)), &bounds) != 0) {
      log_warning(std::string("cannot change to full screen: ") + SDL_GetError());
      return;
    }
    // Nobody draws a frame around it, and nobody would move or resize it but us.
    SDL_SetWindowPosition(w.window, bounds.x, bounds.y);
    SDL_SetWindowSize(w.window, bounds.w, bounds.h);
    w.own_fullscreen = true;
  }
  w.fullscreen = true;
}

void handle_event(const SDL_Event& e, const EventTargets& to) {
  if (!to.options.live_input) {
    if (e.type == SDL_QUIT) to.runtime.device().request_quit();
    return;
  }
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
        post_mouse(to, e.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Down : PointerAction::Up, e.button.x,
                   e.button.y);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) post_mouse(to, PointerAction::Move, e.motion.x, e.motion.y);
      break;
    case SDL_FINGERDOWN:
      post_finger(to, PointerAction::Move, e.tfinger);
      post_finger(to, PointerAction::Down, e.tfinger);
      break;
    case SDL_FINGERMOTION: post_finger(to, PointerAction::Move, e.tfinger); break;
    case SDL_FINGERUP: post_finger(to, PointerAction::Up, e.tfinger); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) break;
      if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) toggle_fullscreen(to.window);
      if (to.options.on_key) to.options.on_key(to_key(e.key.keysym), e.type == SDL_KEYDOWN);
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: controller_event(e, to); break;
    default: window_or_app_event(e, to); break;
  }
}

void handle_events(const EventTargets& to) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle_event(e, to);
}

double seconds_now() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

bool draw_frame(OpenWindow& w) {
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(w.sdl_renderer, &out_w, &out_h);
  if (!w.renderer->picture_changed(out_w, out_h)) return false;
  w.renderer->draw(out_w, out_h);
  return true;
}

void draw_unshown(OpenWindow& w) {
  draw_frame(w);
  w.renderer->invalidate();
}

void after_first_frame(Runtime& runtime, const WindowOptions& options, OpenWindow& w, WindowReport& report,
                       std::unique_ptr<SpriteWarmer>& warmer) {
  if (options.launched)
    report.first_frame_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - *options.launched).count();
  // SDL is set up by now and nothing here initialises any more of it. Sounds still on their
  // way: the page's loop opens the device once they are in.
  if (!resources_arriving()) runtime.audio().open_device();
  // The first screen has read its own sprites; the worker reads the rest.
  if (!options.warm_sprites.empty()) warmer = std::make_unique<SpriteWarmer>(*w.renderer, options.warm_sprites);
}

}  // namespace window_detail
}  // namespace pf
