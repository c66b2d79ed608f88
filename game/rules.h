#pragma once
// What a game's outcome depends on beyond the code's own steps: both boards' tables, the
// balls' bodies, and the fixed numbers the screens and balls play by. A recording names
// the rules it was made under by a hash of these, so it replays on any build that keeps
// them and is refused where one of them changed.
namespace pf {
struct Fnv1a;
}  // namespace pf

namespace games {

// Adds every rule of every game to `h`, in a fixed order.
void AddRules(pf::Fnv1a& h);

}  // namespace games
