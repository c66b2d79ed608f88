/*
 * Plugs the candy ball's type, template path and template registration into the shared board-ball
 * fixture, giving the candy tests their BallTest.
 */
#pragma once
// Candy balls in the board-ball fixture.
#include "game/candy/candy_board.h"
#include "game/candy/cs_ball03.h"
#include "support/board_ball_fixture.h"

namespace cptest {

struct CandyBoard {
  using Ball = Cs_Ball03;
  static constexpr auto kBallTemplate = candy_board::kBallTemplate;
  static void AddTemplates(pf::Templates& templates) { candy_board::AddTemplates(templates); }
};

using BallTest = BoardBallTest<CandyBoard>;

}  // namespace cptest
