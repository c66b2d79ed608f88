#pragma once
// The rules a run plays by, named by a hash: the frame step, the physics rate and the frame
// clamp, both boards' tables, the games' fixed numbers and the recording format. Two builds
// with the same rules id play a recording to the same state, whatever compiled them.
#include <string>

namespace app {

// 16 hex digits.
std::string rules_id();

}  // namespace app
