// Whole score games through the scenario driver, from the lobby and back, under the ad
// profiles: credit, candies, the hi score and the saved keys, and what a fresh start of
// the app restores from them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "game/score/score_screen.h"
#include "options.h"
#include "platform/core/log.h"
#include "scenario.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using score_screen::kCandyNum;
using score_screen::kHoldScore;

// Plays two score games through the driver and checks them against results worked out here from
// the holes and the game's own tables. PlayOne expects the score screen in "PA_Init" and brings it
// back there, so calls can follow one another, and it hands back the score and the candies won.
// The test adds these up and compares them with the state, the labels and the saved keys. A second
// run on the same data folder then has to show the same totals.
struct Played {
  int score = 0;
  int won = 0;
};

class ScoreScenario : public ::testing::TestWithParam<const char*> {
 protected:
  ScoreScenario() {
    pf::set_log_to_stderr(false);
    options_.data_dir = dir_.path().string();
    options_.lang = "zh_TW";
    options_.ads = GetParam();
  }

  static json State(app::ScenarioRun& run) { return json::parse(run.state_line()); }

  // One game from "PA_Init" to the result dialog, holding the fire button as a player would.
  static Played PlayOne(app::ScenarioRun& run, int credit_before) {
    EXPECT_EQ(run.line("click BTN_StartGame"), 0);
    EXPECT_EQ(run.line("until phase PA_Play 10"), 0);
    json s = State(run);
    // The price of 50 is taken at the start and is already saved at this point, long before the
    // game ends.
    EXPECT_EQ(s["credit"], credit_before - 50);
    EXPECT_EQ(s["saved"]["VuzOvir03_Credit"], credit_before - 50);
    EXPECT_EQ(s["labels"]["Txt_BallCnt"], "Ball:10");
    EXPECT_EQ(s["labels"].count("Txt_HiScore_Hi"), 0u);
    const char* holds[] = {"hold BTN_FireBall 1.1", "hold BTN_FireBall 0.6", "hold BTN_FireBall 0.9"};
    int launches = 0;
    // If the guard runs out, the check of the phase below fails instead of the test hanging.
    for (int guard = 0; guard < 4000 && State(run)["phase"] != "PA_Over"; ++guard) {
      if (State(run)["phase"] == "PA_Play") {
        // Goes through the three hold times in turn: 1.1, 0.6, 0.9, then 1.1 again.
        EXPECT_EQ(run.line(holds[launches++ % 3]), 0);
      } else {
        EXPECT_EQ(run.line("wait 0.1"), 0);
      }
    }
    s = State(run);
    EXPECT_EQ(s["phase"], "PA_Over");
    EXPECT_GE(launches, 10);
    Played p;
    // Each hole pays its value once for each ball in it. Only the first ten holes belong to this
    // game, so the other six must stay at 0.
    for (int j = 0; j < 10; ++j) p.score += kHoldScore[static_cast<size_t>(j)] * s["hold_sw"][j].get<int>();
    for (int j = 10; j < 16; ++j) EXPECT_EQ(s["hold_sw"][j], 0);
    // One table entry for each full 50 points: a score of 120 would read entry 2, and 1 to 49 read
    // entry 0. A score of 0 wins nothing and skips the table.
    p.won = p.score >= 1 ? kCandyNum[static_cast<size_t>(p.score / 50)] : 0;
    EXPECT_EQ(s["score"], p.score);
    EXPECT_EQ(s["labels"]["Txt_WinScore"], "X " + std::to_string(p.won));
    EXPECT_EQ(s["labels"]["Txt_BallCnt"], "Ball:0");
    EXPECT_EQ(s["dialog"]["shown"], true);
    EXPECT_EQ(s["dialog"]["mode"], "ShowAD");
    EXPECT_EQ(s["dialog"]["ok"], "下一局");
    EXPECT_EQ(s["dialog"]["text"],
              "恭喜!共" + std::to_string(p.score) + "分\n\n得到 " + std::to_string(p.won) + " 顆糖果");
    EXPECT_EQ(run.line("click Btn_OK"), 0);
    EXPECT_EQ(run.line("click BTN_OK"), 0);
    EXPECT_EQ(run.line("until phase PA_Init 1"), 0);
    return p;
  }

  cptest::TempDir dir_{"cp-score-scenario"};
  app::Options options_;
};

TEST_P(ScoreScenario, TwoGamesFromTheLobbyAndBackKeepTheBestScoreAndEverythingSaved) {
  // Declared outside the block because the second run is compared with them as well.
  Played first, second;
  {
    // The block ends the first run before the next one opens the same data folder, so the later
    // values can only come from what was saved.
    std::ostringstream out, err;
    app::ScenarioRun run(options_, out, err);
    ASSERT_EQ(run.line("until screen lobby 35"), 0);
    ASSERT_EQ(run.line("click BTN_PlayPinBall_B"), 0);
    ASSERT_EQ(run.line("until screen score 1"), 0);
    json s = State(run);
    // The labels count from 1 and the table from 0, so label 7 shows entry 6.
    EXPECT_EQ(s["labels"]["Txt_Hold_7"], std::to_string(kHoldScore[6]));
    EXPECT_EQ(s["balls"].size(), 10u);
    first = PlayOne(run, 1000);
    s = State(run);
    EXPECT_EQ(s["hi_score"], first.score);
    EXPECT_EQ(s["saved"]["MyPinBall_Hi_Score"], first.score);
    EXPECT_EQ(s["candy"], first.won);
    EXPECT_EQ(s["saved"]["MyPinBall_Candy"], first.won);
    EXPECT_EQ(s["ads_cnt"], 1);
    EXPECT_EQ(s["saved"]["Ads_cnt"], 1);
    // Back in "PA_Init" the score is already cleared, while the best score stays.
    EXPECT_EQ(s["score"], 0);
    second = PlayOne(run, 950);
    s = State(run);
    // The second game may be the worse one, and then the best score must not drop.
    const int best = std::max(first.score, second.score);
    EXPECT_EQ(s["hi_score"], best);
    EXPECT_EQ(s["saved"]["MyPinBall_Hi_Score"], best);
    EXPECT_EQ(s["candy"], first.won + second.won);
    EXPECT_EQ(s["credit"], 900);
    // Waiting for the next start, the display alternates between the best and the fresh 0.
    ASSERT_EQ(run.line("until labels.Txt_HiScore_Hi 最高分 1"), 0);
    // The best score is on show while its label is up; 0.6 seconds later the display has changed
    // over to the fresh 0.
    EXPECT_EQ(State(run)["labels"]["Txt_Score"], std::to_string(best));
    ASSERT_EQ(run.line("wait 0.6"), 0);
    EXPECT_EQ(State(run)["labels"]["Txt_Score"], "0");
    ASSERT_EQ(run.line("click BTN_Exit"), 0);
    ASSERT_EQ(run.line("until screen lobby 1"), 0);
    s = State(run);
    EXPECT_TRUE(s["balls"].empty());
    EXPECT_EQ(s["labels"]["Txt_MyCoins"], "900");
    EXPECT_EQ(s["labels"]["Txt_MyCandys"], std::to_string(first.won + second.won));
  }
  // The next run of the app restores all of it.
  std::ostringstream out, err;
  app::ScenarioRun again(options_, out, err);
  ASSERT_EQ(again.line("until screen lobby 35"), 0);
  ASSERT_EQ(again.line("click BTN_PlayPinBall_B"), 0);
  ASSERT_EQ(again.line("until screen score 1"), 0);
  const json s = State(again);
  const int best = std::max(first.score, second.score);
  EXPECT_EQ(s["hi_score"], best);
  EXPECT_EQ(s["credit"], 900);
  EXPECT_EQ(s["candy"], first.won + second.won);
  EXPECT_EQ(s["labels"]["Txt_Score"], std::to_string(best));
  // Two finished games have been counted, and starting the app again adds nothing.
  EXPECT_EQ(s["saved"]["Ads_cnt"], 2);
}

// The expected numbers are the same for both profiles: whether ads fill must not change credit,
// candies or scores.
INSTANTIATE_TEST_SUITE_P(Profiles, ScoreScenario, ::testing::Values("fill", "none"),
                         [](const auto& row) { return std::string(row.param); });

}  // namespace
