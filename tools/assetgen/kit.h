#pragma once
// Drawing pieces the pictures share: glossy discs and pills, shadows, stars, bevelled
// panels.
#include <vector>

#include "canvas.h"
#include "shapes.h"

namespace assetgen {

// Soft drop shadow of a rounded rectangle.
void drop_shadow(Canvas& c, Box box, double radius, Vec2 offset, double blur, double alpha);
// A raised candy button body: dark base below, gradient face, top gloss, rim.
void glossy_pill(Canvas& c, Box box, double radius, Rgba base);
void glossy_disc(Canvas& c, Vec2 centre, double radius, Rgba base);
// Points of a star with `points` tips, first tip straight up.
std::vector<Vec2> star_points(Vec2 centre, double outer, double inner, int points, double turn = 0.0);
void draw_star(Canvas& c, Vec2 centre, double outer, double inner, Rgba face, Rgba rim);
// Multiplies into x^n by squaring, for specular lobes.
double powi(double x, int n);

}  // namespace assetgen
