#pragma once
// The window's size between runs, kept in the preference store.
#include <string_view>

namespace pf {

class PreferenceStore;

struct WindowSize {
  int width = 0;
  int height = 0;
  friend constexpr bool operator==(WindowSize, WindowSize) = default;
};

inline constexpr std::string_view kWindowWidthKey = "window.width";
inline constexpr std::string_view kWindowHeightKey = "window.height";
// Smaller windows cannot show the canvas usefully; larger ones are damaged values.
inline constexpr int kMinWindowSide = 160;
inline constexpr int kMaxWindowSide = 16384;

// The portrait canvas as large as fits a display area (0 x 0: unknown, the canvas size).
WindowSize default_window_size(int usable_width, int usable_height);

// The saved size when it is whole and sane and fits the display area, else the default.
WindowSize initial_window_size(const PreferenceStore& store, int usable_width, int usable_height);

// The size shrunk, portrait 2:3, until it and the window's frame (title bar and borders, in
// total per axis) fit the display area; a size that fits is kept as it is.
WindowSize fit_window_size(WindowSize size, int usable_width, int usable_height, int frame_width,
                           int frame_height);

// Saves and flushes the size; false if the size is not sane (nothing written) or the flush
// failed.
bool save_window_size(PreferenceStore& store, WindowSize size);

}  // namespace pf
