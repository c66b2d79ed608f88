// The end of a candy game: the interstitial turn between the networks and the wait for it,
// which always ends in the result dialog.
#include <gtest/gtest.h>

#include <string>

#include "candy_game_fixture.h"
#include "game/data/game_session.h"
#include "platform/store/preference_store.h"
#include "support/mediation_ready.h"

namespace {

using cptest::CandyGameTest;

// Drives a candy game from the judged win through the ad request and the wait to the result
// dialog, by writing the session fields the networks would write and stepping frames. FinishGame
// plants a hole tally and stops in PA_WaitAds, so a test sets readiness and turn before it and
// sends reports after it. ExpectResultDialog then checks the shared end state. The payout table is
// indexed by filled holes minus one: 4 holes read entry 3, which is 100.
constexpr int kPayout[] = {0, 0, 200, 100, 50, 30, 10, 5, 1, 1, 5, 10, 30, 50, 100, 200};

class CandyEndTest : public CandyGameTest {
 protected:
  // A finished game with four filled holes, up to the advertisement request.
  void FinishGame() {
    Open();
    // Entries count balls, but the win counts holes: 1, 2, 1 and 1 make four filled holes, not
    // five, and pay 100 candies.
    Session(engine()).CandyPhase.Hold_Sw = {1, 0, 2, 1, 0, 1};
    Session(engine()).CandyPhase.ChangePA("PA_CkWin");
    // Two seconds cover the 1.2 s pause in PA_ShowAds. A failed ASSERT here leaves this helper but
    // not the test that called it.
    ASSERT_TRUE(RunUntil("PA_WaitAds", 2));
  }
  void ExpectResultDialog() {
    EXPECT_EQ(Phase(), "PA_Over");
    EXPECT_TRUE(Shown("Tip"));
    EXPECT_FALSE(Shown("WaitUI"));
    EXPECT_EQ(Tip().Go_Mode, "ShowAD");
    // Both report fields must be empty again, or a report left from this game could end the next
    // game's wait.
    EXPECT_EQ(Session(engine()).MediationAdsInfo.MediationAds_Flow, "");
    EXPECT_EQ(Session(engine()).DirectAdsInfo.IsAdInterstitial_Close, "");
  }
};

TEST_F(CandyEndTest, TheRequestComesOnlyAfterOnePointTwoSeconds) {
  Session(engine()).DirectAdsInfo.IsAdInterstitial = "Yes";
  Open();
  Session(engine()).CandyPhase.Hold_Sw = {1, 1, 1};
  Session(engine()).CandyPhase.ChangePA("PA_CkWin");
  step_frames(1);
  ASSERT_EQ(Phase(), "PA_ShowAds");
  step_frames(71);  // 1.183 s
  EXPECT_EQ(Phase(), "PA_ShowAds");
  EXPECT_EQ(Session(engine()).DirectAdsInfo.IsAdInterstitial, "Yes");
  // 71 + 2 frames at 60 a second make 1.217 s, so the checks before and after this step bracket
  // the 1.2 s.
  step_frames(2);
  EXPECT_EQ(Phase(), "PA_WaitAds");
  EXPECT_EQ(Session(engine()).DirectAdsInfo.IsAdInterstitial, "Show");
}

TEST_F(CandyEndTest, WithNothingToShowTheResultFollowsAtOnce) {
  FinishGame();
  step_frames(1);
  ASSERT_TRUE(RunUntil("PA_Over", 0.1f));
  ExpectResultDialog();
  // No network served, so the turn stays where it was.
  EXPECT_EQ(Session(engine()).GsData.Ads_mode, 0);
  EXPECT_EQ(Tip().Tx_Note->text(), "恭喜!共4洞\n\n得到 100 顆糖果");
  EXPECT_EQ(Tip().Tx_OK->text(), "下一局");
  EXPECT_FALSE(Shown("Btn_GO"));
  EXPECT_FALSE(Shown("Btn_NO"));
}

TEST_F(CandyEndTest, TheResultIsInEnglishForAnyOtherLanguageMode) {
  Session(engine()).GsData.LanguageMode = 2;
  FinishGame();
  ASSERT_TRUE(RunUntil("PA_Over", 0.2f));
  EXPECT_EQ(Tip().Tx_Note->text(), "4 Hold!!\n\nYou Win 100 Candys");
  EXPECT_EQ(Tip().Tx_OK->text(), "Next");
}

// The direct network serves whenever it alone has an interstitial, whoever's turn it is; it
// passes the turn only when it was its turn.
struct DirectTurnCase {
  // 0 is mediation's turn and 1 the direct network's. From 1 the direct network uses its turn and
  // passes it to 0; from 0 it serves out of turn and 0 stays.
  int turn_before;
  int turn_after;
};
class CandyDirectTurn : public CandyEndTest, public ::testing::WithParamInterface<DirectTurnCase> {};

TEST_P(CandyDirectTurn, DirectAloneServes) {
  Session(engine()).GsData.Ads_mode = GetParam().turn_before;
  Session(engine()).DirectAdsInfo.IsAdInterstitial = "Yes";
  FinishGame();
  EXPECT_EQ(Session(engine()).DirectAdsInfo.IsAdInterstitial, "Show");
  EXPECT_EQ(Session(engine()).GsData.Ads_mode, GetParam().turn_after);
}

INSTANTIATE_TEST_SUITE_P(Turns, CandyDirectTurn,
                         ::testing::Values(DirectTurnCase{0, 0}, DirectTurnCase{1, 0}),
                         [](const auto& row) { return "Turn" + std::to_string(row.param.turn_before); });

TEST_F(CandyEndTest, AnAskedAdThatNeverOpensGivesUpAfterFiveSeconds) {
  Session(engine()).DirectAdsInfo.IsAdInterstitial = "Yes";
  FinishGame();
  // The flag stays at "Show" because nothing reports an opening. The wait still holds 0.1 s before
  // the limit, and the next 0.3 s must end it.
  step_seconds(Cs_PlayCandyBall::kAdOpenSeconds - 0.1f);
  EXPECT_EQ(Phase(), "PA_WaitAds");
  EXPECT_TRUE(Shown("WaitUI"));
  ASSERT_TRUE(RunUntil("PA_Over", 0.3f));
  ExpectResultDialog();
  EXPECT_TRUE(log().contains("the interstitial did not open; going on to the result"));
}

TEST_F(CandyEndTest, AnOpenedAdIsWaitedForUntilItCloses) {
  Session(engine()).DirectAdsInfo.IsAdInterstitial = "Yes";
  FinishGame();
  step_frames(10);
  Session(engine()).DirectAdsInfo.IsAdInterstitial = "Opened";
  // Once the ad is open the opening limit no longer applies, so the phase must hold far beyond it.
  step_seconds(30);
  EXPECT_EQ(Phase(), "PA_WaitAds");
  Session(engine()).DirectAdsInfo.IsAdInterstitial = "Closed";
  Session(engine()).DirectAdsInfo.IsAdInterstitial_Close = "Closed";
  ASSERT_TRUE(RunUntil("PA_Over", 0.1f));
  ExpectResultDialog();
}

TEST_F(CandyEndTest, AMediationAdShowingIsWaitedForUntilItsCloseReport) {
  Session(engine()).DirectAdsInfo.IsAdInterstitial = "Yes";
  FinishGame();
  // The direct network was asked, yet a mediation ad on show holds the wait too, so the wait has
  // to look at both networks.
  Session(engine()).MediationAdsInfo.MediationAds_Flow = "Interstitial_ShowIng";
  step_seconds(20);
  EXPECT_EQ(Phase(), "PA_WaitAds");
  Session(engine()).MediationAdsInfo.MediationAds_Flow = "Interstitial_ShowOk";
  ASSERT_TRUE(RunUntil("PA_Over", 0.1f));
  ExpectResultDialog();
}

// Each report that ends the wait, arriving while an ad was asked for.
class CandyWaitEnd : public CandyEndTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CandyWaitEnd, ReportEndsTheWaitAndIsCleared) {
  Session(engine()).DirectAdsInfo.IsAdInterstitial = "Yes";
  FinishGame();
  // Five frames stay well inside the opening limit, so reaching PA_Over within 0.1 s must come
  // from the report and not from the timeout.
  step_frames(5);
  const std::string report = GetParam();
  // "Closed" goes to the direct network's close field; the other two reports are values of the
  // mediation flow.
  if (report == "Closed")
    Session(engine()).DirectAdsInfo.IsAdInterstitial_Close = "Closed";
  else
    Session(engine()).MediationAdsInfo.MediationAds_Flow = report;
  ASSERT_TRUE(RunUntil("PA_Over", 0.1f));
  ExpectResultDialog();
}

// The reports double as test names, so a new one must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Reports, CandyWaitEnd,
                         ::testing::Values("Interstitial_ShowOk", "Interstitial_ShowError", "Closed"),
                         [](const auto& row) { return std::string(row.param); });

TEST_F(CandyEndTest, AWholeGameEndsInTheResultDialogAndItsCounter) {
  Session(engine()).GsData.MyCandy = 0;
  Open();
  StartGame();
  ASSERT_TRUE(PlayToResult());
  ExpectResultDialog();
  int filled = 0;
  for (int32_t n : Session(engine()).CandyPhase.Hold_Sw) filled += n > 0;
  // Guards the table reads below: with no filled hole the index would be -1.
  ASSERT_GE(filled, 1);
  EXPECT_EQ(Session(engine()).GsData.MyCandy, kPayout[filled - 1]);
  EXPECT_EQ(Tip().Tx_Note->text(),
            "恭喜!共" + std::to_string(filled) + "洞\n\n得到 " + std::to_string(kPayout[filled - 1]) + " 顆糖果");
  ASSERT_TRUE(click("Btn_OK"));
  // Btn_OK belongs to the dialog, and closing it in ShowAD mode raises the counter. BTN_OK is the
  // game's own button and leads back to PA_Init.
  EXPECT_EQ(Session(engine()).GsData.Ads_Cnt, 1);
  ASSERT_TRUE(click("BTN_OK"));
  EXPECT_EQ(Phase(), "PA_Init");
  restart();
  // After a restart these values can come only from the store. The credit is the starting 1000
  // less 50 for one game.
  EXPECT_EQ(rt().store().get_int("Ads_cnt", -1), 1);
  EXPECT_EQ(rt().store().get_int("MyPinBall_Candy", -1), kPayout[filled - 1]);
  EXPECT_EQ(rt().store().get_int("VuzOvir03_Credit", -1), 950);
}

}  // namespace

namespace {

// The interstitial rules in their order: the turn decides when both are ready, whichever is
// ready serves alone, and the turn passes only when the network whose turn it was served.
struct TurnCase {
  const char* name;
  bool mediation, direct;
  int turn_before;
  bool direct_asked;
  int turn_after;
};
class CandyInterstitialTurn : public CandyEndTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(CandyInterstitialTurn, RequestFollowsTheRules) {
  const TurnCase& c = GetParam();
  cptest::MediationReady mediation(scene());
  // The first argument is a loaded video, the second an interstitial. Set it before FinishGame,
  // which makes the request.
  mediation.set(false, c.mediation);
  Session(engine()).GsData.Ads_mode = c.turn_before;
  if (c.direct) Session(engine()).DirectAdsInfo.IsAdInterstitial = "Yes";
  FinishGame();
  // An asked direct network shows "Show", a ready one that was passed over keeps "Yes", and one
  // that was never ready stays empty.
  EXPECT_EQ(Session(engine()).DirectAdsInfo.IsAdInterstitial,
            c.direct_asked ? "Show" : (c.direct ? "Yes" : ""));
  EXPECT_EQ(Session(engine()).GsData.Ads_mode, c.turn_after);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CandyInterstitialTurn,
    ::testing::Values(TurnCase{"BothMediationTurn", true, true, 0, false, 1},
                      TurnCase{"BothDirectTurn", true, true, 1, true, 0},
                      TurnCase{"DirectAloneOnMediationTurn", false, true, 0, true, 0},
                      TurnCase{"MediationAloneOnDirectTurn", true, false, 1, false, 1},
                      TurnCase{"MediationAloneOnItsTurn", true, false, 0, false, 1},
                      TurnCase{"NeitherOnDirectTurn", false, false, 1, false, 1}),
    [](const auto& row) { return std::string(row.param.name); });

// Mediation asked, but its show found nothing ready and wrote nothing: the wait ends.
TEST_F(CandyEndTest, AMediationShowThatWritesNothingStillReachesTheResult) {
  cptest::MediationReady mediation(scene());
  mediation.set(false, true);
  FinishGame();
  // The window ends 0.2 s after the opening limit, so the test accepts a wait that ends at once as
  // well as one that times out.
  ASSERT_TRUE(RunUntil("PA_Over", Cs_PlayCandyBall::kAdOpenSeconds + 0.2f));
  ExpectResultDialog();
}

TEST_F(CandyGameTest, ARefusedStartWithAVideoLoadedOffersIt) {
  cptest::MediationReady mediation(scene());
  mediation.set(true, false);
  // 20 is below the price of a game, so the start is refused, and the loaded video turns the
  // refusal into an offer.
  Session(engine()).GsData.MyCoins = 20;
  Session(engine()).GsData.LanguageMode = 1;
  Open();
  ASSERT_TRUE(click("BTN_StartGame"));
  EXPECT_TRUE(Shown("Tip"));
  EXPECT_EQ(Tip().Tx_Note->text(), "Tips！Look Ad Video. \n\nGet Free Chips？");
  EXPECT_EQ(Tip().Tx_NO->text(), "No");
  EXPECT_EQ(Tip().Tx_GO->text(), "Yes");
  EXPECT_FALSE(Shown("Btn_OK"));
  EXPECT_EQ(Tip().Go_Mode, "AdsPoint");
  // The texts are picked each time the dialog opens, so the new language shows at the second
  // refusal.
  Session(engine()).GsData.LanguageMode = 0;
  ASSERT_TRUE(click("Btn_NO"));
  ASSERT_TRUE(click("BTN_StartGame"));
  EXPECT_EQ(Tip().Tx_Note->text(), "點數不足!!\n\n是否接受影片任務補點？");
  EXPECT_EQ(Tip().Tx_NO->text(), "否");
  EXPECT_EQ(Tip().Tx_GO->text(), "是");
  EXPECT_EQ(Session(engine()).GsData.MyCoins, 20);
}

// With no video anywhere, GO still pays: the dialog reports the reward and the game grants.
TEST_F(CandyGameTest, GoWithNoVideoAnywhereLetsTheGamePayFiveHundred) {
  cptest::MediationReady mediation(scene());
  mediation.set(true, false);
  Session(engine()).GsData.MyCoins = 20;
  Open();
  ASSERT_TRUE(click("BTN_StartGame"));
  // The video has to be ready at the start click, or no GO is offered; it is taken away afterwards
  // so that GO finds nothing to show.
  mediation.set(false, false);
  ASSERT_TRUE(click("Btn_GO"));
  step_frames(1);
  EXPECT_EQ(Session(engine()).GsData.MyCoins, 520);
  EXPECT_EQ(Text("Txt_Credit"), "520");
  EXPECT_EQ(Tip().Go_Mode, "Nothing");
}

}  // namespace
