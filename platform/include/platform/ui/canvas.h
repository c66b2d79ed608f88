#pragma once
// The logical UI canvas: 640x960 units, y up, origin bottom-left. World units are canvas
// units, so world sprites and UI controls share one coordinate system.
#include "platform/core/math.h"

namespace pf {

inline constexpr int kCanvasWidth = 640;
inline constexpr int kCanvasHeight = 960;

// Where the canvas lands in an output of some pixel size (y down, origin top-left): scaled
// uniformly to fit, centred, the rest left as bars.
struct Viewport {
  int x = 0, y = 0, w = 0, h = 0;
  float scale = 0;  // output pixels per canvas unit; 0 for an empty output
  friend constexpr bool operator==(const Viewport&, const Viewport&) = default;
};

Viewport letterbox(int window_w, int window_h);

// Output pixel (y down) to canvas point (y up). Points in the bars map outside the canvas;
// an empty viewport maps everything to (-1, -1).
Vec2 window_to_canvas(const Viewport& viewport, Vec2 window_point);
Vec2 canvas_to_window(const Viewport& viewport, Vec2 canvas_point);
bool inside_canvas(Vec2 canvas_point);

}  // namespace pf
