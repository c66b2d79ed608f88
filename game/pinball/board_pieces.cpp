/*
 * Turns plain coordinates into board data without touching a scene: a call either returns a shape
 * or piece, or appends pieces to a Layout. Collider offsets are relative to their piece, while
 * pictures become separate pieces at board coordinates. AddArc pushes its pictures itself but only
 * fills the rail, which the caller still has to push.
 */
#include "game/pinball/board_pieces.h"

#include <algorithm>
#include <cmath>

namespace pinball::pieces {

using pf::Vec2;

pf::ShapeDef Box(Vec2 half, Vec2 offset, pf::Material m, float rotation) {
  return pf::ShapeDef{.kind = pf::ShapeKind::Box,
                      .half_extents = {half.x, half.y, kDepth},
                      .rotation_z = rotation,
                      .offset = {offset.x, offset.y, 0},
                      .material = m};
}

pf::ShapeDef Cylinder(float radius, Vec2 offset, pf::Material m) {
  return pf::ShapeDef{.kind = pf::ShapeKind::Cylinder, .radius = radius, .half_depth = kDepth,
                      .offset = {offset.x, offset.y, 0}, .material = m};
}

Piece At(std::string name, float x, float y) {
  Piece p;
  p.name = std::move(name);
  p.position = {x, y, kBoardZ};
  return p;
}

// The half extents are plain differences, so x0 < x1 and y0 < y1 must hold or the box gets
// negative sizes.
Piece Wall(std::string name, float x0, float y0, float x1, float y1, pf::Material m) {
  Piece p = At(std::move(name), (x0 + x1) / 2, (y0 + y1) / 2);
  p.colliders.push_back(Box({(x1 - x0) / 2, (y1 - y0) / 2}, {}, m));
  return p;
}

Piece Art(std::string_view sprite, Vec2 centre, Vec2 size, int order, float rotation) {
  Piece p = At("Board_Art", centre.x, centre.y);
  p.sprite = {std::string(sprite), size, order, rotation};
  return p;
}

void TileArt(Layout& out, std::string_view sprite, Vec2 from, Vec2 to, float width, float tile, int order,
             bool upright) {
  const Vec2 d = to - from;
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  // Rounds to a whole number of tiles and stretches them to fit: a 490 long strip with tile 64
  // gives 8 tiles of 61.25. A strip shorter than half a tile still gets one.
  const int n = std::max(1, static_cast<int>(std::lround(len / tile)));
  const float step = len / static_cast<float>(n);
  const float along = std::atan2(d.y, d.x);
  // An upright picture already points up, so a quarter turn is taken off: a strip running straight
  // up gets rotation 0.
  const float rotation = upright ? along - std::atan2(1.0f, 0.0f) : along;
  const Vec2 size = upright ? Vec2{width, step} : Vec2{step, width};
  for (int i = 0; i < n; ++i) {
    const float f = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
    out.pieces.push_back(Art(sprite, from + d * f, size, order, rotation));
  }
}

void AddArc(Layout& out, Piece& rail, const Arc& arc, pf::Material m, std::string_view sprite, int order) {
  auto point = [&](float t) { return Vec2{arc.radii.x * std::cos(t), arc.radii.y * std::sin(t)}; };
  // Outward is to the right of the direction of travel when the arc turns left.
  const float side = arc.t1 > arc.t0 ? 1.0f : -1.0f;
  const Vec2 origin{rail.position.x, rail.position.y};
  for (int i = 0; i < arc.segments; ++i) {
    const float u0 = static_cast<float>(i) / static_cast<float>(arc.segments);
    const float u1 = static_cast<float>(i + 1) / static_cast<float>(arc.segments);
    const Vec2 a = point(arc.t0 + (arc.t1 - arc.t0) * u0);
    const Vec2 b = point(arc.t0 + (arc.t1 - arc.t0) * u1);
    const Vec2 d = b - a;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    const Vec2 outward = Vec2{d.y / len, -d.x / len} * side;
    // The chord's ends lie on the ellipse; moving the box out by half its thickness puts its inner
    // face on that chord.
    const Vec2 centre = arc.centre + (a + b) * 0.5f + outward * (arc.thickness / 2);
    const float angle = std::atan2(d.y, d.x);
    // A little longer than the chord, so neighbouring boxes overlap without gaps.
    rail.colliders.push_back(Box({len / 2 + 1.5f, arc.thickness / 2}, centre - origin, m, angle));
    out.pieces.push_back(Art(sprite, centre, {len + 3, arc.thickness}, order, angle));
  }
}

}  // namespace pinball::pieces
