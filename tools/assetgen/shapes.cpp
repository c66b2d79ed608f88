/*
 * Computes distances from a point to simple shapes, negative inside where the shape has an
 * interior, which the fill templates turn into pixel coverage. Strokes keeps its segments as two
 * parallel point lists; line adds to both, and polyline, arc and transformed all go through it, so
 * the lists stay equal in length. Colour gradients are worked out here too.
 */
#include "shapes.h"

#include <cmath>

namespace assetgen {

double length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

double sd_circle(Vec2 p, Vec2 centre, double radius) { return length(p - centre) - radius; }

// Measures to a box shrunk by the radius, then subtracts the radius, which rounds the corners. The
// radius should not exceed half the shorter side. At the centre of a 100 by 60 box with radius 10
// the result is -20 - 10 = -30.
double sd_round_rect(Vec2 p, Box box, double radius) {
  const Vec2 c = box.centre();
  const double hx = box.width() * 0.5 - radius;
  const double hy = box.height() * 0.5 - radius;
  const double qx = absd(p.x - c.x) - hx;
  const double qy = absd(p.y - c.y) - hy;
  const double outside = length(Vec2{maxd(qx, 0.0), maxd(qy, 0.0)});
  return outside + mind(maxd(qx, qy), 0.0) - radius;
}

double sd_segment(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 pa = p - a;
  const Vec2 ba = b - a;
  const double len2 = dot(ba, ba);
  // Clamping gives the round caps, and a zero-length segment is treated as a point instead of
  // dividing by zero.
  const double h = len2 > 0.0 ? clamp01(dot(pa, ba) / len2) : 0.0;
  return length(pa - ba * h);
}

// Needs at least one vertex, and no two neighbouring vertices may coincide, since each edge
// divides by its squared length.
double sd_polygon(Vec2 p, const std::vector<Vec2>& v) {
  const size_t n = v.size();
  double d = dot(p - v[0], p - v[0]);
  double s = 1.0;
  for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
    const Vec2 e = v[j] - v[i];
    const Vec2 w = p - v[i];
    const Vec2 b = w - e * clamp01(dot(w, e) / dot(e, e));
    d = mind(d, dot(b, b));
    const bool c1 = p.y >= v[i].y;
    const bool c2 = p.y < v[j].y;
    const bool c3 = e.x * w.y > e.y * w.x;
    // Each edge crossed by a horizontal ray from p flips the sign, so an odd number of crossings
    // means inside.
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

double sd_ellipse(Vec2 p, Vec2 centre, double rx, double ry) {
  // Scaled circle distance corrected by the gradient length: exact on the edge, which is
  // all the one-pixel ramp needs.
  const double dx = (p.x - centre.x) / rx;
  const double dy = (p.y - centre.y) / ry;
  const double k0 = std::sqrt(dx * dx + dy * dy);
  const double gx = dx / rx;
  const double gy = dy / ry;
  const double k1 = std::sqrt(gx * gx + gy * gy);
  // The gradient vanishes at the centre, so the shorter radius stands in for the division.
  if (k1 <= 0.0) return -mind(rx, ry);
  return k0 * (k0 - 1.0) / k1;
}

void Strokes::line(Vec2 from, Vec2 to) {
  a.push_back(from);
  b.push_back(to);
}

void Strokes::polyline(std::initializer_list<Vec2> points) {
  const Vec2* prev = nullptr;
  for (const Vec2& p : points) {
    if (prev) line(*prev, p);
    prev = &p;
  }
}

void Strokes::arc(Vec2 centre, double rx, double ry, double a0, double a1, int pieces) {
  Vec2 prev{centre.x + rx * dcos(a0), centre.y + ry * dsin(a0)};
  for (int i = 1; i <= pieces; ++i) {
    const double t = a0 + (a1 - a0) * static_cast<double>(i) / pieces;
    const Vec2 next{centre.x + rx * dcos(t), centre.y + ry * dsin(t)};
    line(prev, next);
    prev = next;
  }
}

Strokes Strokes::transformed(double k, Vec2 offset) const {
  Strokes out;
  for (size_t i = 0; i < a.size(); ++i) out.line(a[i] * k + offset, b[i] * k + offset);
  return out;
}

Box Strokes::bounds() const {
  if (a.empty()) return {};
  Box box{a[0].x, a[0].y, a[0].x, a[0].y};
  auto take = [&box](Vec2 p) {
    box.x0 = mind(box.x0, p.x);
    box.y0 = mind(box.y0, p.y);
    box.x1 = maxd(box.x1, p.x);
    box.y1 = maxd(box.y1, p.y);
  };
  for (size_t i = 0; i < a.size(); ++i) {
    take(a[i]);
    take(b[i]);
  }
  return box;
}

double Strokes::distance(Vec2 p) const {
  // With no segments this large value is returned, so an empty set paints nothing.
  double best = 1e30;
  for (size_t i = 0; i < a.size(); ++i) best = mind(best, sd_segment(p, a[i], b[i]));
  return best;
}

// Needs at least one stop, in ascending order; values beyond the ends take the end colours. With
// stops 0, 0.5 and 1, t = 0.75 mixes the last two equally.
Rgba gradient(std::initializer_list<Stop> stops, double t) {
  const Stop* prev = stops.begin();
  if (t <= prev->t) return prev->colour;
  for (const Stop* s = stops.begin() + 1; s != stops.end(); ++s) {
    if (t <= s->t) return mix(prev->colour, s->colour, (t - prev->t) / (s->t - prev->t));
    prev = s;
  }
  return prev->colour;
}

}  // namespace assetgen
