#pragma once
// The one number every board, hole tally and cup picture is sized by. It sits on the lowest
// floor so that the asset list, the run's data and the boards all read the same one.
namespace pinball {

// Sixteen cups in a row along the bottom of either board.
inline constexpr int kHoles = 16;

}  // namespace pinball
