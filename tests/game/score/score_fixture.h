#pragma once
// Score balls in the board-ball fixture, on the score board.
#include "game/score/cs_score_ball.h"
#include "game/score/score_board.h"
#include "support/board_ball_fixture.h"

namespace cptest {

struct ScoreBoard {
  using Ball = Cs_ScoreBall;
  static constexpr auto kBallTemplate = score_board::kBallTemplate;
  static void AddTemplates(pf::Templates& templates) { score_board::AddTemplates(templates); }
};

using ScoreBallTest = BoardBallTest<ScoreBoard>;

}  // namespace cptest
