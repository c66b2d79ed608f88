#include "platform/runtime/backing_store.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas.h"

namespace pf {

namespace {
bool g_software_canvas = false;
}  // namespace

double backing_pixel_ratio(double css_width, double css_height, double device_ratio, bool software) {
  if (!(device_ratio > 1) || software) return 1;
  if (!(css_width > 0) || !(css_height > 0) || !std::isfinite(css_width) || !std::isfinite(css_height))
    return device_ratio;
  // CSS pixels per canvas unit once the picture is letterboxed into the element.
  const double fit = std::min(css_width / kCanvasWidth, css_height / kCanvasHeight);
  return std::clamp(kMaxBackingPerCanvasUnit / fit, 1.0, device_ratio);
}

void set_software_canvas(bool software) { g_software_canvas = software; }
bool software_canvas() { return g_software_canvas; }

}  // namespace pf
