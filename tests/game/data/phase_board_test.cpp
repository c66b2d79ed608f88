// The phase boards of the two games.
#include <gtest/gtest.h>

#include <string>

#include "game/candy/cs_play_candy_ball.h"
#include "game/score/cs_play_score_ball.h"
#include "support/game_boards.h"
#include "platform/core/log.h"

namespace {

class PhaseBoardTest : public ::testing::Test {
 protected:
  PhaseBoardTest() {
    pf::set_log_to_stderr(false);
    cptest::ResetGameBoards();
  }
  ~PhaseBoardTest() override { cptest::ResetGameBoards(); }
  pf::LogCapture log;
};

TEST(PhaseBoardStart, BoardsStartEmptyWithSixteenZeroHoles) {
  EXPECT_EQ(Cs_PlayCandyBall::Play_Pa, "");
  EXPECT_EQ(Cs_PlayScoreBall::Play_Pa, "");
  ASSERT_EQ(Cs_PlayCandyBall::Hold_Sw.size(), 16u);
  ASSERT_EQ(Cs_PlayScoreBall::Hold_Sw.size(), 16u);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(Cs_PlayCandyBall::Hold_Sw[i], 0);
    EXPECT_EQ(Cs_PlayScoreBall::Hold_Sw[i], 0);
  }
  EXPECT_FALSE(Cs_PlayCandyBall::Wall_Over.alive());
}

TEST_F(PhaseBoardTest, EveryChangeLogsOldArrowNewAndTheFirstHasNothingBefore) {
  Cs_PlayCandyBall::ChangePA("PA_Init");
  Cs_PlayCandyBall::ChangePA("PA_Play");
  Cs_PlayCandyBall::ChangePA("PA_Play");
  Cs_PlayCandyBall::ChangePA("any text at all");
  EXPECT_EQ(log.texts(), (std::vector<std::string>{"->PA_Init", "PA_Init->PA_Play", "PA_Play->PA_Play",
                                                   "PA_Play->any text at all"}));
  EXPECT_EQ(Cs_PlayCandyBall::Play_Pa, "any text at all");
  EXPECT_EQ(log.lines().front().level, pf::LogLevel::Info);
}

TEST_F(PhaseBoardTest, TheTwoGamesKeepSeparateBoards) {
  Cs_PlayCandyBall::ChangePA("PA_Play");
  Cs_PlayCandyBall::Hold_Sw[3] = 2;
  EXPECT_EQ(Cs_PlayScoreBall::Play_Pa, "");
  EXPECT_EQ(Cs_PlayScoreBall::Hold_Sw[3], 0);
  Cs_PlayScoreBall::ChangePA("PA_WaitIniBall");
  EXPECT_TRUE(log.contains("->PA_WaitIniBall")) << "the score board's first change has nothing before";
  EXPECT_EQ(Cs_PlayCandyBall::Play_Pa, "PA_Play");
}

}  // namespace
