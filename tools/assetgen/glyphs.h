#pragma once
// Stroke digits for the numbers painted on cups and badges: thick round-capped lines read
// well at 20 px and scale without a font file.
#include <string_view>

#include "canvas.h"
#include "shapes.h"

namespace assetgen {

// Digits laid out left to right, centred on `centre`, `height` pixels tall (stroke axis).
Strokes number_strokes(std::string_view digits, double height, Vec2 centre);

struct LabelStyle {
  double thickness = 4.0;  // stroke width of the fill
  Rgba fill = hex(0xFFFFFF);
  Rgba fill_bottom = hex(0xFFFFFF);  // vertical gradient over the glyph box
  double outline = 2.0;              // extra width each side, 0 for none
  Rgba outline_colour = hex(0x000000);
  Vec2 shadow_offset{0, 0};
  Rgba shadow = hex(0x000000, 0.0f);
};

void draw_strokes(Canvas& c, const Strokes& s, const LabelStyle& style);

// The painted numbers of the board (cup plates, hole-count badges): white to cream with a
// dark plum outline and a soft drop shadow; size-dependent widths come from the caller.
inline LabelStyle number_style(double thickness, double outline, Vec2 shadow_offset) {
  LabelStyle style;
  style.thickness = thickness;
  style.fill = hex(0xFFFFFF);
  style.fill_bottom = hex(0xFFF0C8);
  style.outline = outline;
  style.outline_colour = hex(0x2A1033);
  style.shadow_offset = shadow_offset;
  style.shadow = hex(0x12051C, 0.45f);
  return style;
}

}  // namespace assetgen
