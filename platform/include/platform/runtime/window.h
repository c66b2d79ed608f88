#pragma once
// The desktop front end: a resizable, vsynced SDL2 window showing the 640x960 canvas
// letterboxed, with mouse, touch, keyboard and game-controller input (controllers are
// opened as they are plugged in).
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/frame_times.h"

namespace pf {

class Runtime;

// The keys the app has shortcuts for; every other key is Other. A game controller's buttons
// are keys too, named by their place: the bottom face button (South, "A" on most pads), the
// right one (East, "B") and Start.
// Keyboard keys and controller buttons the app acts on. Up..Right are the arrow keys and a
// controller's d-pad alike; BackTab is Tab with Shift held. Enter is either Enter key.
enum class Key { Other, Escape, Space, Enter, F11, PadSouth, PadEast, PadStart, Up, Down, Left, Right, Tab, BackTab };

// The name desktops know the program's windows by (the X class, the Wayland app id): what a
// desktop entry's StartupWMClass names. Set before anything opens the display; empty: SDL's
// default (the executable's file name).
void set_window_class(const std::string& name);

struct WindowOptions {
  std::string title = "Candy Pinball";
  // Resource path of the window's icon (a PNG); empty: the system's.
  std::string icon;
  // When the process started, to measure how long the first frame took to appear.
  std::optional<std::chrono::steady_clock::time_point> launched;
  std::optional<uint64_t> max_frames;    // none: until the player quits; 0: no frame at all
  // Keys and controller buttons pressed and released (not auto-repeats), for the app's
  // shortcuts. A controller unplugged with buttons down releases them first.
  std::function<void(Key key, bool down)> on_key;
  // Sprites (resource paths) read and uploaded ahead of use, one a frame in frames with
  // time to spare, so that a screen's first frame need not.
  std::vector<std::string> warm_sprites;
  // Off: the window's pointer, key and focus events are ignored (a replay brings its own);
  // closing the window still quits.
  bool live_input = true;
  // Once a loop pass, after the window's events and before the quit check.
  std::function<void()> before_frame;
  // The frame time to run, given the one measured; none: the measured one.
  std::function<float(float measured)> frame_step;
  // The page's loop runs from the browser's animation frames and run_window() returns once
  // it is started; this is called when it ends (frame limit or quit) with the exit code.
  // The desktop's run_window() returns when the loop ends and calls nothing.
  std::function<void(int rc)> on_end;
};

// What a windowed run measured.
struct WindowReport {
  bool vsync = false;              // presenting waits for the display; else a 60 Hz cap
  double first_frame_seconds = -1; // from `launched` to the first frame on screen
  // Each frame's making: the game's update and the drawing, up to the wait for the display
  // (vsync or the 60 Hz cap); frames in the background are not counted.
  FrameTimes frame_times;
  // Frames drawn and presented; a frame that would show what is on screen already is not.
  uint64_t frames_drawn = 0;
};

// True when a display can be opened (checked without leaving a window behind). A display
// that opens stays open, ready for run_window().
bool display_available();

// Runs frames until the frame limit, a quit, or SIGINT, SIGTERM or SIGHUP (each ends the
// run after the frame in progress); returns 0, or 1 when no window could be opened.
// The window opens at the size it had when it was last closed (kept in the runtime's store),
// F11 toggles full screen, and in the background the loop sleeps on events instead of
// drawing. `report` (optional) is filled as the run goes.
int run_window(Runtime& runtime, const WindowOptions& options, WindowReport* report = nullptr);

}  // namespace pf
