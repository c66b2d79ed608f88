/*
 * Numbers are built as line segments in a unit box and measured by distance, so thickness, outline
 * and shadow are all offsets of one shape. number_strokes places the digits side by side, then
 * scales and centres the whole group. draw_strokes paints the result in layers from back to front,
 * asking the strokes for the distance at each pixel.
 */
#include "glyphs.h"

namespace assetgen {
namespace {

constexpr double kDigitHeight = 1.6;  // digit box is 1 wide, 1.6 tall, y down
// With digits 1 wide, this leaves a gap of 0.3 between neighbours.
constexpr double kAdvance = 1.3;

Strokes digit(int d) {
  Strokes s;
  const double pi = kPi;
  switch (d) {
    case 0:
      s.arc({0.5, 0.8}, 0.5, 0.8, 0, kTwoPi, 28);
      break;
    case 1:
      s.polyline({{0.2, 0.4}, {0.6, 0.0}, {0.6, 1.6}});
      break;
    case 2:
      s.arc({0.5, 0.48}, 0.48, 0.48, pi, 2.25 * pi, 18);
      // Starts where the arc above ends, at about (0.84, 0.82), so the bowl runs into the diagonal
      // without a gap. With y pointing down, growing angles turn clockwise on screen.
      s.polyline({{0.5 + 0.48 * dcos(2.25 * pi), 0.48 + 0.48 * dsin(2.25 * pi)}, {0.0, 1.6}, {1.0, 1.6}});
      break;
    case 3:
      s.arc({0.5, 0.4}, 0.44, 0.4, -0.9 * pi, 0.5 * pi, 16);
      s.arc({0.5, 1.2}, 0.5, 0.4, -0.5 * pi, 0.9 * pi, 18);
      break;
    case 4:
      s.polyline({{0.72, 1.6}, {0.72, 0.0}, {0.0, 1.08}, {1.0, 1.08}});
      break;
    case 5:
      s.polyline({{0.95, 0.0}, {0.12, 0.0}, {0.06, 0.72}});
      s.line({0.06, 0.72}, {0.5 + 0.5 * dcos(-0.72 * pi), 1.08 + 0.5 * dsin(-0.72 * pi)});
      s.arc({0.5, 1.08}, 0.5, 0.52, -0.72 * pi, 0.85 * pi, 20);
      break;
    case 6:
      s.arc({0.5, 1.1}, 0.5, 0.5, 0, kTwoPi, 22);
      s.arc({1.0, 1.1}, 1.0, 1.08, pi, 1.42 * pi, 12);
      break;
    case 7:
      s.polyline({{0.0, 0.0}, {1.0, 0.0}, {0.38, 1.6}});
      break;
    case 8:
      s.arc({0.5, 0.4}, 0.4, 0.4, 0, kTwoPi, 20);
      s.arc({0.5, 1.18}, 0.5, 0.42, 0, kTwoPi, 22);
      break;
    default: {  // 9: a 6 turned half a circle
      // Each point (x, y) moves to (1 - x, 1.6 - y), so the bowl centre of the 6 at (0.5, 1.1)
      // lands at (0.5, 0.5). A change to the 6 changes the 9 too.
      Strokes six = digit(6);
      for (size_t i = 0; i < six.a.size(); ++i)
        s.line({1.0 - six.a[i].x, kDigitHeight - six.a[i].y}, {1.0 - six.b[i].x, kDigitHeight - six.b[i].y});
      break;
    }
  }
  return s;
}

}  // namespace

Strokes number_strokes(std::string_view digits, double height, Vec2 centre) {
  Strokes unit;
  double x = 0.0;
  for (char ch : digits) {
    // Other characters are dropped without taking up room, so "1,000" is laid out like "1000".
    if (ch < '0' || ch > '9') continue;
    const Strokes g = digit(ch - '0').transformed(1.0, {x, 0.0});
    unit.a.insert(unit.a.end(), g.a.begin(), g.a.end());
    unit.b.insert(unit.b.end(), g.b.begin(), g.b.end());
    x += kAdvance;
  }
  // Centring uses the strokes themselves, not the digit boxes. A lone 1 spans x from 0.2 to 0.6,
  // so its middle is 0.4 and it still sits on the centre.
  const Box ub = unit.bounds();
  // A height of 32 gives 20 pixels per unit.
  const double k = height / kDigitHeight;
  const Vec2 mid = ub.centre();
  return unit.transformed(k, Vec2{centre.x - mid.x * k, centre.y - mid.y * k});
}

void draw_strokes(Canvas& c, const Strokes& s, const LabelStyle& style) {
  const double half = style.thickness * 0.5;
  const Box box = s.bounds();
  // The extra 2 pixels leave room for the softened edge outside the outline.
  const Box reach = box.grown(half + style.outline + 2.0);
  if (style.shadow.a > 0.0f) {
    const Vec2 off = style.shadow_offset;
    // Both the area and the sample point are shifted: p - off looks up the unshifted strokes, so
    // the shadow appears moved by off.
    fill_soft(c, Box{reach.x0 + off.x, reach.y0 + off.y, reach.x1 + off.x, reach.y1 + off.y},
              [&](Vec2 p) { return s.distance(p - off) - half - style.outline; }, style.shadow, 1.5);
  }
  if (style.outline > 0.0)
    fill(c, reach, [&](Vec2 p) { return s.distance(p) - half - style.outline; }, style.outline_colour);
  fill_paint(c, reach, [&](Vec2 p) { return s.distance(p) - half; },
             [&](Vec2 p) {
               // Runs from 0 at the upper edge of the thick stroke to 1 at the lower edge, so half
               // the thickness is counted at both ends.
               const double t = clamp01((p.y - box.y0 + half) / (box.height() + 2.0 * half));
               return mix(style.fill, style.fill_bottom, t);
             });
}

}  // namespace assetgen
