#pragma once
// Signed distance functions in pixel units (negative inside) and the fill routines that turn
// them into anti-aliased coverage: a one-pixel ramp across the edge, or a wide ramp for
// soft shadows and glows.
#include <initializer_list>
#include <vector>

#include "canvas.h"
#include "det_math.h"

namespace assetgen {

struct Vec2 {
  double x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, double k) { return {a.x * k, a.y * k}; }
inline double dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
double length(Vec2 v);

// Pixel-space bounds of what a fill may touch; clipped to the canvas.
struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  Box grown(double by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
  double width() const { return x1 - x0; }
  double height() const { return y1 - y0; }
  Vec2 centre() const { return {(x0 + x1) * 0.5, (y0 + y1) * 0.5}; }
};
inline Box whole(const Canvas& c) {
  return {0, 0, static_cast<double>(c.width()), static_cast<double>(c.height())};
}

double sd_circle(Vec2 p, Vec2 centre, double radius);
double sd_round_rect(Vec2 p, Box box, double radius);
double sd_segment(Vec2 p, Vec2 a, Vec2 b);  // unsigned distance to the segment
double sd_polygon(Vec2 p, const std::vector<Vec2>& v);
double sd_ellipse(Vec2 p, Vec2 centre, double rx, double ry);  // close to exact near the edge

// A set of line segments drawn as a round-capped stroke: digits and icons.
struct Strokes {
  std::vector<Vec2> a, b;
  void line(Vec2 from, Vec2 to);
  void polyline(std::initializer_list<Vec2> points);
  // Elliptical arc from angle a0 to a1 (radians, y down so +pi/2 points down).
  void arc(Vec2 centre, double rx, double ry, double a0, double a1, int pieces = 16);
  // Maps every point by p * k + offset.
  Strokes transformed(double k, Vec2 offset) const;
  Box bounds() const;
  double distance(Vec2 p) const;
};

struct Stop {
  double t;
  Rgba colour;
};
Rgba gradient(std::initializer_list<Stop> stops, double t);

template <class Sdf, class Paint>
void fill_paint(Canvas& c, Box bounds, Sdf&& sdf, Paint&& paint) {
  const int x0 = static_cast<int>(maxd(0.0, bounds.x0 - 1.0));
  const int y0 = static_cast<int>(maxd(0.0, bounds.y0 - 1.0));
  const int x1 = static_cast<int>(mind(static_cast<double>(c.width()), bounds.x1 + 1.0));
  const int y1 = static_cast<int>(mind(static_cast<double>(c.height()), bounds.y1 + 1.0));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const Vec2 p{x + 0.5, y + 0.5};
      const double d = sdf(p);
      if (d >= 0.5) continue;
      c.blend(x, y, paint(p), d <= -0.5 ? 1.0 : 0.5 - d);
    }
  }
}

template <class Sdf>
void fill(Canvas& c, Box bounds, Sdf&& sdf, Rgba colour) {
  fill_paint(c, bounds, sdf, [colour](Vec2) { return colour; });
}

// Coverage falls from 1 at `-spread` inside the edge to 0 at `spread` outside.
template <class Sdf>
void fill_soft(Canvas& c, Box bounds, Sdf&& sdf, Rgba colour, double spread) {
  const Box b = bounds.grown(spread);
  const int x0 = static_cast<int>(maxd(0.0, b.x0));
  const int y0 = static_cast<int>(maxd(0.0, b.y0));
  const int x1 = static_cast<int>(mind(static_cast<double>(c.width()), b.x1 + 1.0));
  const int y1 = static_cast<int>(mind(static_cast<double>(c.height()), b.y1 + 1.0));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const double d = sdf(Vec2{x + 0.5, y + 0.5});
      if (d >= spread) continue;
      c.blend(x, y, colour, 1.0 - smoothstep(-spread, spread, d));
    }
  }
}

// Per-pixel shader evaluated on an ss x ss grid inside each pixel and averaged: for
// pictures whose inner detail (swirls, stripes) has edges no distance function gives.
template <class Shader>
void shade(Canvas& c, Box bounds, int ss, Shader&& shader) {
  const int x0 = static_cast<int>(maxd(0.0, bounds.x0));
  const int y0 = static_cast<int>(maxd(0.0, bounds.y0));
  const int x1 = static_cast<int>(mind(static_cast<double>(c.width()), bounds.x1 + 1.0));
  const int y1 = static_cast<int>(mind(static_cast<double>(c.height()), bounds.y1 + 1.0));
  const double step = 1.0 / ss;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      double r = 0, g = 0, bl = 0, a = 0;
      for (int sy = 0; sy < ss; ++sy) {
        for (int sx = 0; sx < ss; ++sx) {
          const Rgba s = shader(Vec2{x + (sx + 0.5) * step, y + (sy + 0.5) * step});
          r += s.r * s.a;
          g += s.g * s.a;
          bl += s.b * s.a;
          a += s.a;
        }
      }
      if (a <= 0.0) continue;
      const double n = static_cast<double>(ss * ss);
      const Rgba straight{static_cast<float>(r / a), static_cast<float>(g / a), static_cast<float>(bl / a), 1.0f};
      c.blend(x, y, straight, a / n);
    }
  }
}

}  // namespace assetgen
