/*
 * Chooses the window size at startup and stores the player's choice. A saved size is used only if
 * it passes the same limits that saving applies and fits the usable area; otherwise the size is
 * worked out from the canvas. A usable width or height of zero or less sets no limit.
 */
#include "platform/runtime/window_size.h"

#include <algorithm>

#include "platform/store/preference_store.h"
#include "platform/ui/canvas.h"

namespace pf {
namespace {

bool sane(WindowSize s) {
  return s.width >= kMinWindowSide && s.height >= kMinWindowSide && s.width <= kMaxWindowSide &&
         s.height <= kMaxWindowSide;
}

}  // namespace

WindowSize default_window_size(int usable_width, int usable_height) {
  WindowSize s{kCanvasWidth, kCanvasHeight};
  // Leave room for the title bar and the panels.
  if (usable_height > 0 && usable_height < s.height + 40) {
    // The floor of 320 wins on very low screens: a usable height of 350 gives 320, not 290.
    s.height = std::max(320, usable_height - 60);
    // Multiplying before dividing keeps the integer division from losing the canvas proportions.
    s.width = s.height * kCanvasWidth / kCanvasHeight;
  }
  if (usable_width > 0 && s.width > usable_width) {
    s.width = std::max(kMinWindowSide, usable_width);
    s.height = s.width * kCanvasHeight / kCanvasWidth;
  }
  return s;
}

WindowSize initial_window_size(const PreferenceStore& store, int usable_width, int usable_height) {
  if (store.has_key(kWindowWidthKey) && store.has_key(kWindowHeightKey)) {
    const WindowSize saved{store.get_int(kWindowWidthKey), store.get_int(kWindowHeightKey)};
    const bool fits = (usable_width <= 0 || saved.width <= usable_width) &&
                      (usable_height <= 0 || saved.height <= usable_height);
    if (sane(saved) && fits) return saved;
  }
  return default_window_size(usable_width, usable_height);
}

WindowSize fit_window_size(WindowSize size, int usable_width, int usable_height, int frame_width,
                           int frame_height) {
  // The frame is taken off first: 800 usable with a frame of 30 leaves 770. Zero room turns the
  // check off.
  const int room_w = usable_width > 0 ? usable_width - std::max(0, frame_width) : 0;
  const int room_h = usable_height > 0 ? usable_height - std::max(0, frame_height) : 0;
  WindowSize s = size;
  if (room_h > 0 && s.height > room_h) {
    s.height = std::max(kMinWindowSide, room_h);
    s.width = s.height * kCanvasWidth / kCanvasHeight;
  }
  // Runs after the height step, so it tests the width that step may have changed.
  if (room_w > 0 && s.width > room_w) {
    s.width = std::max(kMinWindowSide, room_w);
    s.height = s.width * kCanvasHeight / kCanvasWidth;
  }
  return s;
}

bool save_window_size(PreferenceStore& store, WindowSize size) {
  if (!sane(size)) return false;
  store.set_int(kWindowWidthKey, size.width);
  store.set_int(kWindowHeightKey, size.height);
  return store.flush();
}

}  // namespace pf
