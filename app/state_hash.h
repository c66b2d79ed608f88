#pragma once
// The hash a recording keeps of the game's state, every few frames and at the end.
#include <cstdint>

namespace pf {
class Runtime;
}  // namespace pf

namespace app {

// A hash over what outcomes depend on: the balls bit for bit, both boards' phases and hole
// tallies, the player's values, the screen, game time and the ad networks' callbacks.
uint64_t state_hash(pf::Runtime& rt);

}  // namespace app
