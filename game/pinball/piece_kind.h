#pragma once
// What a board piece is to a ball, read from its object name. The names are the rules; the
// kind is worked out once per name and kept on the object, so a contact reads a number
// instead of comparing names.
#include <cstdint>
#include <string_view>

namespace pf {
class Object;
}

namespace pinball {

enum class PieceKind : uint8_t {
  Ball,          // "Ball_<anything without _>": another ball
  WallUp,        // "Wall_Up": the top rail
  Quiet,         // "Wall_Right1", "隔板": nothing happens
  Pin,           // the L and R pins: a tick
  MiddlePin,     // the m pins: a tock, then the capture rule
  Hole,          // "WallDown01".."WallDown16"
  ChannelFloor,  // "Wall_Down": pushes waiting balls to the launcher
  Catcher,       // "Wall_Down00": holds a score ball without counting it
  Other,         // any other name
};

struct PieceTag {
  PieceKind kind = PieceKind::Other;
  int hole = 0;  // 1..16 for a hole, else 0
  bool operator==(const PieceTag&) const = default;
};

// True for a name of exactly two "_"-separated parts, the first "Ball".
bool IsBallName(std::string_view name);
// 1..16 for "WallDown01".."WallDown16", else 0.
int HoleNumber(std::string_view name);
// The one reading of a name; the ball-name test comes first.
PieceTag ClassifyName(std::string_view name);

// The tag kept on the object; an object without one (new, or renamed since) is classified
// now and keeps the result.
PieceTag TagOf(pf::Object& object);
// Classifies `root` and all its descendants now.
void TagTree(pf::Object& root);

}  // namespace pinball
