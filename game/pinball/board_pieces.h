#pragma once
// Small builders for board tables: walls, round posts, rails along an ellipse, and the
// pictures that dress them.
#include <string>
#include <string_view>

#include "game/pinball/board_table.h"

namespace pinball::pieces {

// Colliders reach far either side of the board plane, so a ball never slips past in z.
inline constexpr float kDepth = 30;

pf::ShapeDef Box(pf::Vec2 half, pf::Vec2 offset, pf::Material m, float rotation = 0);
pf::ShapeDef Cylinder(float radius, pf::Vec2 offset, pf::Material m);

// A piece named `name` at (x, y) on the board plane.
Piece At(std::string name, float x, float y);
// An axis-aligned wall from (x0, y0) to (x1, y1).
Piece Wall(std::string name, float x0, float y0, float x1, float y1, pf::Material m);
// A picture with no collider.
Piece Art(std::string_view sprite, pf::Vec2 centre, pf::Vec2 size, int order, float rotation = 0);

// Pictures tiled along a strip from `from` to `to`, each about `tile` long and `width`
// across, turned to follow the strip. `upright`: the picture's length runs along its
// height (a wall tile) rather than its width (a rail segment).
void TileArt(Layout& out, std::string_view sprite, pf::Vec2 from, pf::Vec2 to, float width, float tile, int order,
             bool upright = true);

// A rail whose inner face follows the ellipse around `centre` with half axes `radii`, from
// angle t0 to t1 (radians, counter-clockwise when t1 > t0): box colliders on `rail`
// (whose position must already be set), one rail picture per box.
struct Arc {
  pf::Vec2 centre;
  pf::Vec2 radii;
  float t0, t1;
  int segments;
  float thickness;
};
void AddArc(Layout& out, Piece& rail, const Arc& arc, pf::Material m, std::string_view sprite, int order);

}  // namespace pinball::pieces
