/*
 * Maps object names to piece kinds and keeps the answer on the object as one integer. TagOf
 * returns the kept tag when there is one and otherwise runs ClassifyName and stores its result;
 * TagTree does this ahead of time for a whole subtree.
 */
#include "game/pinball/piece_kind.h"

#include <array>

#include "game/pinball/board_table.h"
#include "platform/scene/object.h"

namespace pinball {

namespace {

// Names are compared whole, so "釘子L1" does not also match "釘子L10", and a pin missing from both
// lists is classified as Other.
constexpr auto kPinNames = std::to_array<std::string_view>({
    "釘子L1",
    "釘子L2",
    "釘子L3",
    "釘子L4",
    "釘子L5",
    "釘子L6",
    "釘子L7",
    "釘子L8",
    "釘子L9",
    "釘子L10",
    "釘子L11",
    "釘子L12",
    "釘子L01",
    "釘子R01",
});
constexpr auto kMiddlePinNames = std::to_array<std::string_view>({
    "釘子m001",
    "釘子m002",
    "釘子m003",
    "釘子m004",
    "釘子m005",
    "釘子m006",
});

template <size_t N>
bool Listed(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::string_view n : names)
    if (n == name) return true;
  return false;
}

// Kind in the high bits, hole number in the low byte: never negative, so never the
// engine's "no tag".
int32_t Encode(PieceTag t) { return static_cast<int32_t>(t.kind) << 8 | t.hole; }
// Undoes Encode: hole 7 is kept as 5 << 8 | 7 = 1287, which splits back into kind 5 (Hole) and 7.
PieceTag Decode(int32_t v) { return {static_cast<PieceKind>(v >> 8), v & 0xff}; }

}  // namespace

bool IsBallName(std::string_view name) {
  const size_t cut = name.find('_');
  if (cut == std::string_view::npos) return false;
  // A second underscore disqualifies the name: "Ball_3" is a ball, "Ball_3_1" is not.
  if (name.find('_', cut + 1) != std::string_view::npos) return false;
  return name.substr(0, cut) == "Ball";
}

int HoleNumber(std::string_view name) {
  constexpr std::string_view kPrefix = "WallDown";
  if (name.size() != kPrefix.size() + 2 || !name.starts_with(kPrefix)) return 0;
  const char tens = name[kPrefix.size()];
  const char ones = name[kPrefix.size() + 1];
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return 0;
  const int n = (tens - '0') * 10 + (ones - '0');
  // Two digits can still be out of range: "WallDown00" and "WallDown17" both give 0, which
  // ClassifyName takes as not a hole.
  return n >= 1 && n <= kHoles ? n : 0;
}

PieceTag ClassifyName(std::string_view name) {
  if (IsBallName(name)) return {PieceKind::Ball};
  if (name == "Wall_Up") return {PieceKind::WallUp};
  if (name == "Wall_Right1" || name == "隔板") return {PieceKind::Quiet};
  if (Listed(kPinNames, name)) return {PieceKind::Pin};
  if (Listed(kMiddlePinNames, name)) return {PieceKind::MiddlePin};
  if (const int hole = HoleNumber(name)) return {PieceKind::Hole, hole};
  if (name == "Wall_Down") return {PieceKind::ChannelFloor};
  if (name == "Wall_Down00") return {PieceKind::Catcher};
  return {PieceKind::Other};
}

PieceTag TagOf(pf::Object& object) {
  const int32_t kept = object.name_tag();
  if (kept != pf::Object::kNoNameTag) return Decode(kept);
  const PieceTag tag = ClassifyName(object.name());
  object.set_name_tag(Encode(tag));
  return tag;
}

// Tags `root` itself, then recurses into its children, skipping references that no longer resolve
// to an object.
void TagTree(pf::Object& root) {
  TagOf(root);
  for (const pf::ObjectRef& child : root.children())
    if (pf::Object* o = child.get()) TagTree(*o);
}

}  // namespace pinball
