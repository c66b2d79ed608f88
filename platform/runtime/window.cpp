#include "platform/runtime/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/device/device.h"
#include "platform/render/renderer.h"
#include "platform/runtime/frame_pacer.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/stop_signals.h"
#include "platform/runtime/window_size.h"
#include "platform/store/preference_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/png_file.h"
#include "platform/ui/ui_system.h"
#include "platform/runtime/sprite_warmer.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/core/worker_tasks.h"
#endif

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

// The game controllers plugged in, by instance id, and the buttons held down on each: a pad
// pulled out mid-press must not leave the fire button held.
class Controllers {
 public:
  Controllers() = default;
  Controllers(const Controllers&) = delete;
  Controllers& operator=(const Controllers&) = delete;
  ~Controllers() {
    for (auto& [id, pad] : pads_)
      if (pad.handle) SDL_GameControllerClose(pad.handle);
  }

  void added(int device_index) {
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

  // The keys it still held, to be released.
  std::vector<Key> removed(SDL_JoystickID id) {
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

  // Whether the press or release is news (SDL may repeat one across a reconnect).
  bool button(SDL_JoystickID id, Key key, bool down) {
    auto& held = pads_[id].held;
    return down ? held.insert(key).second : held.erase(key) > 0;
  }

 private:
  struct Pad {
    SDL_GameController* handle = nullptr;  // null for one never opened here
    std::set<Key> held;
  };
  std::map<SDL_JoystickID, Pad> pads_;
};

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
  bool vsync = false;
  bool fullscreen = false;
  // Full screen as a window over the whole display, where no window manager would act on
  // SDL's full-screen request.
  bool own_fullscreen = false;
  // The size to remember: the window's own, not the full screen's.
  WindowSize windowed;

  OpenWindow() = default;
  OpenWindow(const OpenWindow&) = delete;
  OpenWindow& operator=(const OpenWindow&) = delete;
  ~OpenWindow() {
    renderer.reset();
    if (sdl_renderer) SDL_DestroyRenderer(sdl_renderer);
    if (window) SDL_DestroyWindow(window);
  }
};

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

// Without a GPU render node the GL driver would be a software one: tens of megabytes of
// code generator and a slow start for no gain, where SDL's own software renderer draws a
// frame in a few milliseconds. A render driver chosen in the environment is left alone.
#ifndef __EMSCRIPTEN__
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
#endif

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

// The window with a vsynced renderer (software if nothing better); nullptr with an error line.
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
  w->renderer = Renderer::create(w->sdl_renderer, runtime.scene(), runtime.ui());
  return w;
}

// Whether a window manager runs that acts on full-screen requests. On a bare X server
// nobody resizes the window, yet SDL takes the display's size for it from then on: the
// frame is drawn and the pointer mapped for a drawable the window does not have.
bool window_manager_present(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                        &type, &format, &count, &after, &data) == Success &&
                     type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return found;
#else
  (void)window;
  return true;
#endif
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

void post_mouse(Runtime& runtime, const OpenWindow& w, PointerAction action, int x, int y) {
  set_finger_size(runtime, w);
  runtime.post_pointer({action, mouse_to_canvas(w.window, w.sdl_renderer, x, y)});
}

void post_finger(Runtime& runtime, const OpenWindow& w, PointerAction action, const SDL_TouchFingerEvent& f) {
  set_finger_size(runtime, w);
  runtime.post_pointer({action, finger_to_canvas(w.sdl_renderer, f.x, f.y)});
}

// One SDL event: pointer input to the runtime, keys to the app, the rest to the device.
void handle_event(const SDL_Event& e, Runtime& runtime, OpenWindow& w, const WindowOptions& options,
                  FrameClock& clock, Controllers& pads) {
  if (!options.live_input) {
    if (e.type == SDL_QUIT) runtime.device().request_quit();
    return;
  }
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
      if (e.key.repeat) break;
      if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) toggle_fullscreen(w);
      if (options.on_key) options.on_key(to_key(e.key.keysym), e.type == SDL_KEYDOWN);
      break;
    case SDL_CONTROLLERDEVICEADDED: pads.added(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (const Key key : pads.removed(e.cdevice.which))
        if (options.on_key) options.on_key(key, false);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const Key key = to_key(static_cast<SDL_GameControllerButton>(e.cbutton.button));
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      if (key != Key::Other && pads.button(e.cbutton.which, key, down) && options.on_key) options.on_key(key, down);
      break;
    }
    default: {
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !w.fullscreen &&
          !(SDL_GetWindowFlags(w.window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)))
        w.windowed = {e.window.data1, e.window.data2};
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

double seconds_now() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void draw_frame(OpenWindow& w) {
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(w.sdl_renderer, &out_w, &out_h);
  w.renderer->draw(out_w, out_h);
}

#ifndef __EMSCRIPTEN__
// Shows the drawn frame; without vsync the pacer's wait comes first.
void present_frame(OpenWindow& w, FramePacer& pacer) {
  if (!w.vsync) {
    const double wait = pacer.wait_seconds(seconds_now());
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }
  SDL_RenderPresent(w.sdl_renderer);
}

// In the background nothing is drawn: the loop sleeps until an event or a short timeout
// (actions handed over from other threads still run).
constexpr int kBackgroundWaitMs = 100;
#endif

// Frames that took this long already have less time to spare and upload no sprite ahead.
constexpr double kWarmUpBelowSeconds = 0.010;

bool frames_left(const WindowOptions& options, uint64_t frames) {
  return !options.max_frames || frames < *options.max_frames;
}

}  // namespace

#ifdef __EMSCRIPTEN__
namespace {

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

  WindowReport& r() { return report ? *report : local; }
  void end();
  void pass();
  void shown_or_hidden(bool hidden);
};

// The running loop, for the page's visibility events (there is one loop per page).
PageLoop* g_page_loop = nullptr;

void PageLoop::end() {
  g_page_loop = nullptr;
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
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle_event(e, runtime, *window, options, clock, *pads);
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
  runtime.frame(step);
  draw_frame(*window);
  if (warmer && seconds_now() - start < kWarmUpBelowSeconds) warmer->upload_next(*window->renderer);
  r().frame_times.add(seconds_now() - start);
  SDL_RenderPresent(window->sdl_renderer);
  worker_tasks().drain();
  if (frames == 0) {
    if (options.launched)
      r().first_frame_seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - *options.launched).count();
    // On the page's own clock (from navigation), for measuring the whole start.
    EM_ASM({ Module.firstFrameAt = performance.now(); });
    runtime.audio().open_device();
    if (!options.warm_sprites.empty())
      warmer = std::make_unique<SpriteWarmer>(*window->renderer, options.warm_sprites);
  }
  ++frames;
}

// A hidden page gets no animation frames, so its going away and coming back are handled at
// once: the window events SDL queued for it first (in order, so none is left to replay
// later), then the state the page is in now. Going away also copies the saves to the
// browser's storage, as the page may be closed or discarded without another frame.
void PageLoop::shown_or_hidden(bool hidden) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle_event(e, runtime, *window, options, clock, *pads);
  if (hidden) PreferenceStore::copy_to_page_storage();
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

extern "C" EMSCRIPTEN_KEEPALIVE void pf_page_visibility(int hidden) {
  if (g_page_loop) g_page_loop->shown_or_hidden(hidden != 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE void pf_page_closing() { PreferenceStore::copy_to_page_storage(); }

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
  if (frames_left(options, 0)) draw_frame(*loop->window);
  g_page_loop = loop;
  // After SDL's own listeners (the window registered them), so its queued events come first.
  EM_ASM({
    if (Module.cpPageListeners) return;
    Module.cpPageListeners = true;
    var tell = function(hidden) { Module.ccall('pf_page_visibility', null, ['number'], [hidden ? 1 : 0]); };
    document.addEventListener('visibilitychange', function() { tell(document.visibilityState === 'hidden'); });
    window.addEventListener('pagehide', function() { tell(true); });
    window.addEventListener('pageshow', function(e) { if (e.persisted) tell(document.visibilityState === 'hidden'); });
    window.addEventListener('beforeunload', function() { Module.ccall('pf_page_closing', null, [], []); });
  });
  emscripten_set_main_loop_arg([](void* arg) { static_cast<PageLoop*>(arg)->pass(); }, loop, 0, 0);
  return 0;
}

#else
int run_window(Runtime& runtime, const WindowOptions& options, WindowReport* report) {
  WindowReport local;
  WindowReport& r = report ? *report : local;
  // Our handlers, not SDL's: SIGHUP too, and the same path as the headless front end.
  catch_stop_signals();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  prefer_software_rendering_without_gpu();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log_error(std::string("cannot open a window: ") + SDL_GetError());
    return 1;
  }
  auto window = open_window(runtime, options);
  if (!window) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return 1;
  }
  r.vsync = window->vsync;
  // Controllers are a bonus: without them the keyboard and the pointer still play.
  const bool pads_ready = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!pads_ready) log_warning(std::string("no game controllers: ") + SDL_GetError());
  auto pads = std::make_unique<Controllers>();
  // The screen must not sleep while the game runs.
  runtime.device().set_keep_screen_on(true);

  // An untimed, unshown draw of what the app built before the loop: the first screen's
  // sprites are read and its captions rasterised now, so the first frame costs what any
  // frame does. No game time passes and no hook runs; the frame loop clears it over.
  if (frames_left(options, 0)) draw_frame(*window);

  FrameClock clock;
  FramePacer pacer;
  std::unique_ptr<SpriteWarmer> warmer;
  for (uint64_t frames = 0; frames_left(options, frames);) {
    SDL_Event e;
    if (runtime.device().in_background() && SDL_WaitEventTimeout(&e, kBackgroundWaitMs))
      handle_event(e, runtime, *window, options, clock, *pads);
    while (SDL_PollEvent(&e)) handle_event(e, runtime, *window, options, clock, *pads);
    if (options.before_frame) options.before_frame();
    if (runtime.quit_requested() || stop_signal() != 0) break;
    const auto step = [&] {
      const float measured = clock.next();
      return options.frame_step ? options.frame_step(measured) : measured;
    };
    if (runtime.device().in_background()) {
      runtime.frame(step());
      continue;
    }
    const double start = seconds_now();
    runtime.frame(step());
    const double stepped = seconds_now();
    draw_frame(*window);
    const double drawn = seconds_now();
    if (warmer && drawn - start < kWarmUpBelowSeconds) warmer->upload_next(*window->renderer);
    const double took = seconds_now() - start;
    r.frame_times.add(took);
    // Which frame and which half of it, for whoever chases a hitch in the log file.
    if (took > FrameTimes::kBudgetSeconds) {
      char line[120];
      std::snprintf(line, sizeof line, "slow frame %llu: %.1f ms (game %.1f ms, drawing %.1f ms)",
                    static_cast<unsigned long long>(frames), took * 1000, (stepped - start) * 1000,
                    (drawn - stepped) * 1000);
      log_info(line);
    }
    present_frame(*window, pacer);
    if (frames == 0) {
      if (options.launched)
        r.first_frame_seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - *options.launched).count();
      // SDL is set up by now and nothing here initialises any more of it.
      runtime.audio().open_device();
      // The first screen has read its own sprites; the worker reads the rest.
      if (!options.warm_sprites.empty())
        warmer = std::make_unique<SpriteWarmer>(*window->renderer, options.warm_sprites);
    }
    ++frames;
  }
  if (!save_window_size(runtime.store(), window->windowed))
    log_warning("the window's size " + std::to_string(window->windowed.width) + "x" +
                std::to_string(window->windowed.height) + " was not kept");
  warmer.reset();
  pads.reset();
  if (pads_ready) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  window.reset();
  // Its worker initialises SDL's audio; quitting subsystems must wait for it.
  runtime.audio().finish_opening();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  return 0;
}

#endif

}  // namespace pf
