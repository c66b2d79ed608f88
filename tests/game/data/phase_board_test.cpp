// The phase boards of the two games.
#include <gtest/gtest.h>

#include <string>

#include "game/data/game_session.h"
#include "platform/core/log.h"

namespace {

// Captures log lines while a test runs, since ChangePA reports through the log, and keeps them off
// stderr. Each test gets a new fixture, so the captured texts start empty and the exact list can
// be compared.
class PhaseBoardTest : public ::testing::Test {
 protected:
  PhaseBoardTest() { pf::set_log_to_stderr(false); }
  pf::LogCapture log;
  GameSession session;
};

TEST(PhaseBoardStart, BoardsStartEmptyWithSixteenZeroHoles) {
  const GameSession session;
  EXPECT_EQ(session.CandyPhase.Play_Pa, "");
  EXPECT_EQ(session.ScorePhase.Play_Pa, "");
  // The sizes are asserted rather than expected because the loop below indexes up to 15 and must
  // not run on a shorter list.
  ASSERT_EQ(session.CandyPhase.Hold_Sw.size(), 16u);
  ASSERT_EQ(session.ScorePhase.Hold_Sw.size(), 16u);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(session.CandyPhase.Hold_Sw[i], 0);
    EXPECT_EQ(session.ScorePhase.Hold_Sw[i], 0);
  }
  EXPECT_FALSE(session.CandyPhase.Wall_Over.alive());
}

// Setting the phase it already has is still logged, as PA_Play->PA_Play, and free text is
// accepted: the board keeps no list of valid phases.
TEST_F(PhaseBoardTest, EveryChangeLogsOldArrowNewAndTheFirstHasNothingBefore) {
  session.CandyPhase.ChangePA("PA_Init");
  session.CandyPhase.ChangePA("PA_Play");
  session.CandyPhase.ChangePA("PA_Play");
  session.CandyPhase.ChangePA("any text at all");
  EXPECT_EQ(log.texts(), (std::vector<std::string>{"->PA_Init", "PA_Init->PA_Play", "PA_Play->PA_Play",
                                                   "PA_Play->any text at all"}));
  EXPECT_EQ(session.CandyPhase.Play_Pa, "any text at all");
  EXPECT_EQ(log.lines().front().level, pf::LogLevel::Info);
}

// The candy board already stands at PA_Play when the score board first changes.
TEST_F(PhaseBoardTest, TheTwoGamesKeepSeparateBoards) {
  session.CandyPhase.ChangePA("PA_Play");
  session.CandyPhase.Hold_Sw[3] = 2;
  EXPECT_EQ(session.ScorePhase.Play_Pa, "");
  EXPECT_EQ(session.ScorePhase.Hold_Sw[3], 0);
  session.ScorePhase.ChangePA("PA_WaitIniBall");
  EXPECT_TRUE(log.contains("->PA_WaitIniBall")) << "the score board's first change has nothing before";
  EXPECT_EQ(session.CandyPhase.Play_Pa, "PA_Play");
}

}  // namespace
