#pragma once
// The desktop front end: a resizable, vsynced SDL2 window showing the 640x960 canvas
// letterboxed, with mouse, touch and keyboard input.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace pf {

class Runtime;

// The keys the app has shortcuts for; every other key is Other.
enum class Key { Other, Escape, Space, Enter, F11 };

struct WindowOptions {
  std::string title = "Candy Pinball";
  uint64_t max_frames = 0;                // 0: until the player quits
  std::filesystem::path screenshot;       // written after the last frame, if set
  // Keys pressed and released (not auto-repeats), for the app's shortcuts.
  std::function<void(Key key, bool down)> on_key;
  // After every frame (the app's own checks, e.g. a player that has finished).
  std::function<void()> on_frame;
};

// True when a display can be opened (checked without leaving a window behind).
bool display_available();

// Runs frames until quit; returns the process exit code.
int run_window(Runtime& runtime, const WindowOptions& options);

}  // namespace pf
