#pragma once
// The SDL window both front ends share: opening it, its events, full screen and one frame's
// drawing. The desktop's loop (desktop/) and the page's (page/) run it. Private to the
// runtime module.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/render/renderer.h"
#include "platform/runtime/sprite_warmer.h"
#include "platform/runtime/window.h"
#include "platform/runtime/window_size.h"

namespace pf {

class Runtime;

namespace window_detail {

// The game controllers plugged in, by instance id, and the buttons held down on each: a pad
// pulled out mid-press must not leave the fire button held.
class Controllers {
 public:
  Controllers() = default;
  Controllers(const Controllers&) = delete;
  Controllers& operator=(const Controllers&) = delete;
  ~Controllers();

  void added(int device_index);
  // The keys it still held, to be released.
  std::vector<Key> removed(SDL_JoystickID id);
  // Whether the press or release is news (SDL may repeat one across a reconnect).
  bool button(SDL_JoystickID id, Key key, bool down);

 private:
  struct Pad {
    SDL_GameController* handle = nullptr;  // null for one never opened here
    std::set<Key> held;
  };
  std::map<SDL_JoystickID, Pad> pads_;
};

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
  ~OpenWindow();
};

// The wall-clock time between frames; restarted when the app comes back from the background.
class FrameClock {
 public:
  FrameClock() : freq_(SDL_GetPerformanceFrequency()), last_(SDL_GetPerformanceCounter()) {}
  void restart() { last_ = SDL_GetPerformanceCounter(); }
  float next();

 private:
  uint64_t freq_;
  uint64_t last_;
};

// What a loop keeps for the window's events.
struct EventTargets {
  Runtime& runtime;
  OpenWindow& window;
  const WindowOptions& options;
  FrameClock& clock;
  Controllers& pads;
};

// The window with a vsynced renderer (software if nothing better); nullptr with an error line.
std::unique_ptr<OpenWindow> open_window(Runtime& runtime, const WindowOptions& options);

// Whether a window manager runs that acts on full-screen requests (the desktop asks X11;
// a page has the browser).
bool window_manager_present(SDL_Window* window);
void toggle_fullscreen(OpenWindow& w);

// One SDL event: pointer input to the runtime, keys to the app, the rest to the device.
void handle_event(const SDL_Event& e, const EventTargets& to);
// Every event queued now.
void handle_events(const EventTargets& to);

double seconds_now();
// Draws the frame unless it would show what the window shows already; whether it drew.
bool draw_frame(OpenWindow& w);
// The draw before the loop shows nothing: the loop's first frame is drawn and shown.
void draw_unshown(OpenWindow& w);
// The renderer is SDL's software one (each front end's own: the page sizes its canvas anew).
void software_canvas_chosen(SDL_Window* window);

// Once the first frame is on screen: its time, the sound device, the sprites read ahead.
void after_first_frame(Runtime& runtime, const WindowOptions& options, OpenWindow& w, WindowReport& report,
                       std::unique_ptr<SpriteWarmer>& warmer);

// Frames that took this long already have less time to spare and upload no sprite ahead.
constexpr double kWarmUpBelowSeconds = 0.010;

inline bool frames_left(const WindowOptions& options, uint64_t frames) {
  return !options.max_frames || frames < *options.max_frames;
}

}  // namespace window_detail
}  // namespace pf
