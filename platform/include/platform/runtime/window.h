#pragma once
// The desktop front end: a resizable, vsynced SDL2 window showing the 640x960 canvas
// letterboxed, with mouse, touch and keyboard input.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace pf {

class Runtime;

// The keys the app has shortcuts for; every other key is Other.
enum class Key { Other, Escape, Space, Enter, F11 };

struct WindowOptions {
  std::string title = "Candy Pinball";
  std::optional<uint64_t> max_frames;    // none: until the player quits; 0: no frame at all
  // Keys pressed and released (not auto-repeats), for the app's shortcuts.
  std::function<void(Key key, bool down)> on_key;
};

// True when a display can be opened (checked without leaving a window behind).
bool display_available();

// Runs frames until the frame limit, a quit, or SIGINT, SIGTERM or SIGHUP (each ends the
// run after the frame in progress); returns 0, or 1 when no window could be opened.
int run_window(Runtime& runtime, const WindowOptions& options);

}  // namespace pf
