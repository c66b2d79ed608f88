/*
 * Shapes here are given as signed distances, negative inside, and painted back to front, so later
 * layers cover earlier ones. The glossy pieces share one recipe: a dark base, a lighter face moved
 * up to show some of that base, a thin rim line and a fading white highlight. All shades are
 * derived from a single base colour through scale_rgb, so a caller picks only that.
 */
#include "kit.h"


namespace assetgen {

double powi(double x, int n) {
  double result = 1.0;
  // Each set bit of n multiplies in one square: for n = 10, binary 1010, the result is x^2 * x^8.
  // Zero or a negative n gives 1.
  while (n > 0) {
    if (n & 1) result *= x;
    x *= x;
    n >>= 1;
  }
  return result;
}

void drop_shadow(Canvas& c, Box box, double radius, Vec2 offset, double blur, double alpha) {
  const Box moved{box.x0 + offset.x, box.y0 + offset.y, box.x1 + offset.x, box.y1 + offset.y};
  fill_soft(c, moved, [&](Vec2 p) { return sd_round_rect(p, moved, radius); }, hex(0x12051C, static_cast<float>(alpha)),
            blur);
}

void glossy_pill(Canvas& c, Box box, double radius, Rgba base) {
  // The visible slab grows with the button but stops at 8 pixels: a height of 65 gives 5.85, while
  // 158 would give 14.2 and is held at 8.
  const double depth = mind(box.height() * 0.09, 8.0);
  const Box face{box.x0, box.y0, box.x1, box.y1 - depth};
  // Base below the face: reads as a pressable slab.
  fill(c, box, [&](Vec2 p) { return sd_round_rect(p, box, radius); }, scale_rgb(base, 0.45));
  fill_paint(c, face, [&](Vec2 p) { return sd_round_rect(p, face, radius); },
             [&](Vec2 p) {
               const double t = (p.y - face.y0) / face.height();
               return gradient({{0.0, scale_rgb(base, 1.35)}, {0.55, base}, {1.0, scale_rgb(base, 0.78)}}, t);
             });
  // Rim light just inside the face edge.
  fill(c, face,
       [&](Vec2 p) {
         const double d = sd_round_rect(p, face, radius);
         return absd(d + 1.5) - 1.0;
       },
       scale_rgb(base, 0.6));
  const Box gloss{face.x0 + radius * 0.35, face.y0 + face.height() * 0.08, face.x1 - radius * 0.35,
                  face.y0 + face.height() * 0.46};
  // The corner radius is capped at half the height, the most a rounded box can hold.
  fill_paint(c, gloss, [&](Vec2 p) { return sd_round_rect(p, gloss, mind(radius * 0.8, gloss.height() * 0.5)); },
             [&](Vec2 p) {
               const double t = (p.y - gloss.y0) / gloss.height();
               return hex(0xFFFFFF, static_cast<float>(0.55 * (1.0 - t)));
             });
}

void glossy_disc(Canvas& c, Vec2 centre, double radius, Rgba base) {
  // Base and face are circles of 0.955 * radius, moved down and up by 0.045 * radius. Together
  // they fill exactly centre - radius to centre + radius, so the disc keeps its stated size.
  const double depth = radius * 0.09;
  const Vec2 face{centre.x, centre.y - depth * 0.5};
  const double r = radius - depth * 0.5;
  const Box all{centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius};
  fill(c, all, [&](Vec2 p) { return sd_circle(p, Vec2{centre.x, centre.y + depth * 0.5}, r); }, scale_rgb(base, 0.45));
  fill_paint(c, all, [&](Vec2 p) { return sd_circle(p, face, r); },
             [&](Vec2 p) {
               const double t = (p.y - (face.y - r)) / (2.0 * r);
               return gradient({{0.0, scale_rgb(base, 1.35)}, {0.55, base}, {1.0, scale_rgb(base, 0.75)}}, t);
             });
  fill(c, all, [&](Vec2 p) { return absd(sd_circle(p, face, r) + 1.5) - 1.0; }, scale_rgb(base, 0.6));
  const Vec2 gc{face.x, face.y - r * 0.42};
  // The highlight reaches from 0.82 r above the face centre to 0.02 r above it, and its white
  // fades from 0.55 to nothing on the way down.
  fill_paint(c, all, [&](Vec2 p) { return sd_ellipse(p, gc, r * 0.62, r * 0.4); },
             [&](Vec2 p) {
               const double t = clamp01((p.y - (gc.y - r * 0.4)) / (r * 0.8));
               return hex(0xFFFFFF, static_cast<float>(0.55 * (1.0 - t)));
             });
}

std::vector<Vec2> star_points(Vec2 centre, double outer, double inner, int points, double turn) {
  std::vector<Vec2> v;
  for (int i = 0; i < points * 2; ++i) {
    // With y down, -pi/2 points straight up. Tips and notches alternate every pi / points, which
    // is 36 degrees for five tips.
    const double a = -kPi / 2.0 + turn + kPi * static_cast<double>(i) / points;
    const double r = (i % 2 == 0) ? outer : inner;
    v.push_back({centre.x + r * dcos(a), centre.y + r * dsin(a)});
  }
  return v;
}

void draw_star(Canvas& c, Vec2 centre, double outer, double inner, Rgba face, Rgba rim) {
  const std::vector<Vec2> pts = star_points(centre, outer, inner, 5);
  const Box b{centre.x - outer - 3, centre.y - outer - 3, centre.x + outer + 3, centre.y + outer + 3};
  // Subtracting 1.5 grows the star by that many pixels, and the face painted next leaves just this
  // border showing. The 3 pixel margin of the box has to stay larger than this growth.
  fill(c, b, [&](Vec2 p) { return sd_polygon(p, pts) - 1.5; }, rim);
  fill_paint(c, b, [&](Vec2 p) { return sd_polygon(p, pts); },
             [&](Vec2 p) {
               const double t = clamp01((p.y - (centre.y - outer)) / (2.0 * outer));
               return mix(scale_rgb(face, 1.4), face, t);
             });
}

}  // namespace assetgen
