#pragma once
// The one number every board, hole tally and cup picture is sized by, kept apart so that
// the floors under the board (the run's data, the asset list) can read it too.
namespace pinball {

// Sixteen cups in a row along the bottom of either board.
inline constexpr int kHoles = 16;

}  // namespace pinball
