/*
 * Fits the fixed-size canvas into a window at one uniform scale, centred with the spare room split
 * between two sides, and converts points both ways. Window y grows downward and canvas y upward,
 * so both conversions flip y against kCanvasHeight.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

namespace pf {

Viewport letterbox(int window_w, int window_h) {
  if (window_w <= 0 || window_h <= 0) return {};
  const float scale =
      std::min(static_cast<float>(window_w) / kCanvasWidth, static_cast<float>(window_h) / kCanvasHeight);
  Viewport v;
  v.scale = scale;
  v.w = std::min(window_w, static_cast<int>(std::lround(kCanvasWidth * scale)));
  v.h = std::min(window_h, static_cast<int>(std::lround(kCanvasHeight * scale)));
  v.x = (window_w - v.w) / 2;
  v.y = (window_h - v.h) / 2;
  return v;
}

Vec2 window_to_canvas(const Viewport& viewport, Vec2 window_point) {
  // Nothing can be divided by a zero scale; (-1, -1) is a point that inside_canvas rejects.
  if (viewport.scale <= 0) return {-1, -1};
  return {(window_point.x - static_cast<float>(viewport.x)) / viewport.scale,
          kCanvasHeight - (window_point.y - static_cast<float>(viewport.y)) / viewport.scale};
}

Vec2 canvas_to_window(const Viewport& viewport, Vec2 canvas_point) {
  return {static_cast<float>(viewport.x) + canvas_point.x * viewport.scale,
          static_cast<float>(viewport.y) + (kCanvasHeight - canvas_point.y) * viewport.scale};
}

bool inside_canvas(Vec2 p) { return p.x >= 0 && p.y >= 0 && p.x <= kCanvasWidth && p.y <= kCanvasHeight; }

}  // namespace pf
