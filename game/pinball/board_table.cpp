/*
 * Turns a Layout into live scene objects. BuildField creates the playfield and its CupFloors child
 * first, because each piece needs its parent to exist, then adds the pieces in table order and
 * tags the finished tree.
 */
#include "game/pinball/board_table.h"

#include "game/pinball/piece_kind.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"

namespace pinball {

// The zero padding matters: HoleNumber accepts exactly two digits, so hole 7 must be "WallDown07".
std::string HoleName(int n) { return std::string("WallDown") + (n < 10 ? "0" : "") + std::to_string(n); }

Field BuildField(pf::Object& root, const std::string& name, const Layout& layout) {
  pf::Scene& scene = root.scene();
  Field out;
  out.playfield = scene.create(name, &root);
  pf::Object& field = *out.playfield.get();
  field.set_position({0, 0, 0});
  out.cup_floors = scene.create("CupFloors", &field);
  pf::Object& floors = *out.cup_floors.get();
  floors.set_position({0, 0, 0});
  for (const Piece& piece : layout.pieces)
    AddPiece(scene, piece.group == Group::CupFloors ? floors : field, piece);
  // Balls read every piece's kind on each contact: work it out once, here.
  TagTree(field);
  return out;
}

pf::Object& AddPiece(pf::Scene& scene, pf::Object& parent, const Piece& piece) {
  pf::Object& o = *scene.create(piece.name, &parent).get();
  o.set_position(piece.position);
  o.set_rotation_z(piece.sprite.rotation);
  for (const pf::ShapeDef& shape : piece.colliders) o.add<pf::Collider>(shape);
  // A default Sprite has size zero, so a wall gets colliders but no renderer. The test is on size,
  // not path, which lets a plain tinted rectangle through.
  if (piece.sprite.size.x > 0 && piece.sprite.size.y > 0)
    o.add<pf::SpriteRenderer>(pf::SpriteDef{
        .sprite = piece.sprite.path, .size = piece.sprite.size, .order = piece.sprite.order, .tint = piece.sprite.tint});
  return o;
}

}  // namespace pinball
