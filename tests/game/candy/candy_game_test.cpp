// The candy game screen played through its controls: start, charge, launch, the phase
// machine, payout, rewards, the sound switch and the way out.
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>

#include "candy_game_fixture.h"
#include "game/data/game_session.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/store/preference_store.h"
#include "platform/ui/image.h"
#include "platform/ui/texture.h"

namespace {

using cptest::CandyGameTest;

// Coins and candy are set before Open() because the labels asserted here are filled from the
// session as the screen starts. A fresh screen must offer the start button alone: fire, OK and the
// win panel appear in later phases.
TEST_F(CandyGameTest, StartUpShowsANewGameWaitingToBePaid) {
  Session(engine()).GsData.MyCoins = 1234;
  Session(engine()).GsData.MyCandy = 7;
  Cs_PlayCandyBall& g = Open();
  EXPECT_EQ(Phase(), "PA_Init");
  EXPECT_TRUE(log().contains("->PA_Init"));
  EXPECT_EQ(Text("Txt_Credit"), "$:1,234");
  EXPECT_EQ(Text("Txt_Candy"), ":7");
  EXPECT_EQ(Text("Txt_BallCnt"), "Ball:16");
  EXPECT_TRUE(Shown("BTN_StartGame"));
  EXPECT_FALSE(Shown("BTN_FireBall"));
  EXPECT_FALSE(Shown("BTN_OK"));
  EXPECT_FALSE(Shown("Img_WinUI"));
  // The win pictures begin at 3, the smallest number of filled holes that pays.
  for (int n = 3; n <= 16; ++n) EXPECT_FALSE(Shown(("Img_WinCnt_" + std::to_string(n)).c_str())) << n;
  for (int i = 0; i < 16; ++i) {
    Cs_Ball03* b = g.BallAt(i);
    ASSERT_NE(b, nullptr) << i;
    EXPECT_EQ(b->object().name(), "Ball_" + std::to_string(i));
    // The start row is evenly spaced: ball 0 sits at x = 80 and ball 15 at 80 + 15 x 29.01 =
    // 515.15.
    EXPECT_NEAR(b->object().position().x, 80 + 29.01f * static_cast<float>(i), 1e-3f);
    EXPECT_EQ(b->object().parent(), nullptr);  // free-standing, not part of the screen
  }
  // The second audio source on the screen object carries the music; other tests here use the same
  // index, so the order of the sources matters.
  const std::string music = g.object().get_all<pf::AudioSource>()[1]->clip();
  const std::set<std::string> tunes = {"Sounds/PinBallGame/MUSIC02", "Sounds/PinBallGame/MUSIC03",
                                       "Sounds/PinBallGame/MUSIC04", "Sounds/PinBallGame/MUSIC05",
                                       "Sounds/PinBallGame/MUSIC06", "Sounds/PinBallGame/MUSIC07"};
  EXPECT_TRUE(tunes.count(music)) << music;
}

// A coin count in the session and the exact credit label it must produce.
struct CreditCase {
  int coins;
  const char* label;
};
class CandyCreditLabel : public CandyGameTest, public ::testing::WithParamInterface<CreditCase> {};

TEST_P(CandyCreditLabel, GroupsDigitsWithAtLeastTwo) {
  Session(engine()).GsData.MyCoins = GetParam().coins;
  Open();
  EXPECT_EQ(Text("Txt_Credit"), GetParam().label);
}

// The rows cover both ends of the format: padding to two digits (0 gives 00, 5 gives 05) and a
// comma for every three digits, with 999 and 1000 on either side of the first comma.
INSTANTIATE_TEST_SUITE_P(Credits, CandyCreditLabel,
                         ::testing::Values(CreditCase{0, "$:00"}, CreditCase{5, "$:05"}, CreditCase{50, "$:50"},
                                           CreditCase{999, "$:999"}, CreditCase{1000, "$:1,000"},
                                           CreditCase{123456, "$:123,456"}, CreditCase{1234567, "$:1,234,567"}),
                         [](const auto& row) { return std::to_string(row.param.coins); });

// A game costs 50, yet holding exactly 50 is not enough: the credit must be above the price. A
// refusal stops the music and opens the dialog but must leave the credit alone, both in the
// session and in the store.
TEST_F(CandyGameTest, FiftyCreditsAreRefusedAndStopTheMusic) {
  Session(engine()).GsData.MyCoins = 50;
  Cs_PlayCandyBall& g = Open();
  pf::AudioSource& music = *g.object().get_all<pf::AudioSource>()[1];
  ASSERT_TRUE(music.is_playing());
  ASSERT_TRUE(click("BTN_StartGame"));
  EXPECT_FALSE(music.is_playing());
  EXPECT_EQ(Session(engine()).GsData.MyCoins, 50);
  // No key at all, rather than an unchanged value: a refused start must not write a save.
  EXPECT_FALSE(rt().store().has_key("VuzOvir03_Credit"));
  EXPECT_TRUE(Shown("Tip"));
  EXPECT_EQ(Tip().Go_Mode, "Nothing");
  EXPECT_TRUE(Shown("BTN_StartGame"));
  // Waiting three seconds shows that the refusal did not leave a start pending that would change
  // the phase later.
  step_seconds(3);
  EXPECT_EQ(Phase(), "PA_Init");
}

// The smallest credit that buys a game: 51 - 50 leaves 1, shown padded as 01.
TEST_F(CandyGameTest, FiftyOneCreditsPayForAGameAndLeaveOneSaved) {
  Session(engine()).GsData.MyCoins = 51;
  Open();
  StartGame();
  EXPECT_EQ(Session(engine()).GsData.MyCoins, 1);
  EXPECT_EQ(Text("Txt_Credit"), "$:01");
  EXPECT_FALSE(Shown("BTN_StartGame"));
  EXPECT_TRUE(Shown("BTN_FireBall"));
  restart();
  // Read after the restart, the value comes from the store and not from the old session. The
  // default of -1 tells a missing key from a saved amount.
  EXPECT_EQ(rt().store().get_int("VuzOvir03_Credit", -1), 1);
}

// The handlers are called directly, not clicked, because a hidden button would hide the question
// asked here: whether each handler checks the phase for itself.
TEST_F(CandyGameTest, OnlyPhaseOfEachButtonActs) {
  Cs_PlayCandyBall& g = Open();
  // Fire and OK do nothing while waiting for a start.
  g.Fun_BTN_FireBall();
  g.Fun_BTN_OK();
  EXPECT_EQ(Phase(), "PA_Init");
  EXPECT_EQ(g.FireIndex(), 0);
  StartGame();
  // A second start while playing takes nothing.
  const int coins = Session(engine()).GsData.MyCoins;
  // Without a phase check this call would take another 50 from the credit.
  g.Fun_BTN_StartGame();
  EXPECT_EQ(Session(engine()).GsData.MyCoins, coins);
}

// Press and release fall in one frame, so no charge builds up and only the base of the launch
// formula is left: 3 x 0 + 40 = 40. The index moves on to the next ball at the launch, before it
// is known whether this one clears the lane.
TEST_F(CandyGameTest, ALaunchWithNoChargeHasPowerForty) {
  Cs_PlayCandyBall& g = Open();
  StartGame();
  ClickInOneFrame("BTN_FireBall");
  EXPECT_EQ(g.BallAt(0)->Power, 40);
  EXPECT_EQ(Phase(), "PA_WaitNext");
  EXPECT_EQ(g.FireIndex(), 1);
}

// Charge grows by 20 units a second. Just below 15 no bonus is added, and the fraction is cut off,
// not rounded: 3 x 14.9 + 40 = 84.7 gives 84.
TEST_F(CandyGameTest, ReleasingJustUnderFifteenGivesEightyFourAndNoBonus) {
  Cs_PlayCandyBall& g = Open();
  StartGame();
  ASSERT_TRUE(press("BTN_FireBall"));  // 1/3 of a unit in the press frame
  for (int i = 0; i < 7; ++i) rt().frame(0.1f);
  // Seven frames of 0.1 s add 14 to the first 1/3; this one adds about 0.567 and brings the charge
  // to 14.9.
  rt().frame(0.0283333f);
  ASSERT_NEAR(g.Power(), 14.9f, 1e-3f);
  ASSERT_TRUE(release("BTN_FireBall"));
  EXPECT_EQ(g.BallAt(0)->Power, 84);
}

// A full charge is capped at 20, so the lowest power is 3 x 20 + 40 = 100. The highest, 157, needs
// a bonus of 19: 3 x 39 + 40. Several seeds are tried because one launch could not show that the
// bonus varies.
TEST_F(CandyGameTest, HoldingASecondOrMoreLaunchesFromOneHundredTo157) {
  std::set<int> powers;
  for (uint64_t seed : {1, 2, 3, 4, 5, 6}) {
    restart();
    options().seed = seed;
    // Each pass runs on a restarted runtime, so the screen's templates have to be registered again
    // before Open() can build it.
    candy_screen::AddTemplates(rt().templates());
    Cs_PlayCandyBall& g = Open();
    StartGame();
    // 75 frames of 1/3 unit would make 25, so the charge is at its cap well before the release.
    HoldFire(75);
    const int p = g.BallAt(0)->Power;
    EXPECT_GE(p, 100);
    EXPECT_LE(p, 157);
    EXPECT_EQ((p - 100) % 3, 0) << p;  // 3 x (20 + bonus) + 40
    powers.insert(p);
  }
  EXPECT_GT(powers.size(), 1u);  // the bonus is drawn, not fixed
}

// The gauge has 150 rows for a charge of 20, or 7.5 rows a unit, and row 0 is the bottom. Once the
// cap is reached the texture version must stand still, as nothing new is drawn.
TEST_F(CandyGameTest, TheGaugeRisesFromTheBottomAndStopsRedrawingAtTheCap) {
  Cs_PlayCandyBall& g = Open();
  StartGame();
  const auto empty = pf::Texture::load("Sprites/UI/gauge_empty");
  const auto full = pf::Texture::load("Sprites/UI/gauge_full");
  ASSERT_TRUE(empty && full);
  // The two pictures must differ at the sampled pixels, or the comparisons below would pass
  // whatever the gauge showed.
  ASSERT_NE(empty->get_pixel(30, 10), full->get_pixel(30, 10));
  ASSERT_NE(empty->get_pixel(30, 100), full->get_pixel(30, 100));
  ASSERT_TRUE(press("BTN_FireBall"));
  step_frames(14);  // power 5: 37 rows
  const pf::Texture& gauge = *g.GaugeTexture();
  EXPECT_EQ(gauge.get_pixel(30, 10), full->get_pixel(30, 10));
  // Fifteen frames give a charge of 5, and 5 x 7.5 = 37.5 is cut to 37 rows, numbered 0 to 36. Row
  // 36 is therefore the last full one.
  EXPECT_EQ(gauge.get_pixel(30, 36), full->get_pixel(30, 36));
  EXPECT_EQ(gauge.get_pixel(30, 38), empty->get_pixel(30, 38));
  EXPECT_EQ(gauge.get_pixel(30, 100), empty->get_pixel(30, 100));
  // 63 frames in all would make 21; the charge reaches 20 after 60.
  step_frames(48);  // past the cap
  const uint64_t version = gauge.version();
  step_frames(30);
  EXPECT_EQ(g.Power(), 20.0f);
  EXPECT_EQ(gauge.version(), version);
  EXPECT_EQ(gauge.get_pixel(30, 149), full->get_pixel(30, 149));
  // Sliding off drops the charge without a launch; the gauge keeps its height.
  ASSERT_TRUE(leave("BTN_FireBall"));
  // Losing the pointer is not a release: the phase stays at PA_Play, so the same ball can be
  // charged again.
  EXPECT_EQ(g.Power(), 0.0f);
  EXPECT_EQ(Phase(), "PA_Play");
  EXPECT_EQ(gauge.get_pixel(30, 149), full->get_pixel(30, 149));
}

// Only rows the charge adds are drawn: a second charge must start from the empty picture,
// and a frame that adds no whole row must not send the picture to the renderer again.
TEST_F(CandyGameTest, EachChargeRefillsTheGaugeFromEmptyAndOnlyNewRowsAreRedrawn) {
  Cs_PlayCandyBall& g = Open();
  StartGame();
  const auto empty = pf::Texture::load("Sprites/UI/gauge_empty");
  const auto full = pf::Texture::load("Sprites/UI/gauge_full");
  ASSERT_TRUE(empty && full);
  // The first charge fills every row, so any row left over from it would show up in the second.
  HoldFire(75);  // a full charge, launched
  ASSERT_TRUE(RunUntil("PA_Play", 30));
  ASSERT_TRUE(press("BTN_FireBall"));
  step_frames(4);  // power 1.67: 12 rows
  const pf::Texture& gauge = *g.GaugeTexture();
  EXPECT_EQ(gauge.get_pixel(30, 11), full->get_pixel(30, 11));
  // Five frames give 1.67 x 7.5 = 12.5, so rows 0 to 11 are full and row 12 is the first empty
  // one.
  EXPECT_EQ(gauge.get_pixel(30, 12), empty->get_pixel(30, 12));
  EXPECT_EQ(gauge.get_pixel(30, 100), empty->get_pixel(30, 100)) << "the first charge's rows were kept";
  const uint64_t version = gauge.version();
  // The charge goes from about 1.667 to 1.687, or 12.65 rows, which still counts as 12.
  rt().frame(0.001f);  // 0.02 more power: no new row
  EXPECT_EQ(gauge.version(), version);
  // The charge is now 2.02, or 15.15 rows: rows 12 to 14 are new and row 15 stays empty.
  step_frames(1);  // 2.5 more rows
  EXPECT_GT(gauge.version(), version);
  EXPECT_EQ(gauge.get_pixel(30, 14), full->get_pixel(30, 14));
  EXPECT_EQ(gauge.get_pixel(30, 15), empty->get_pixel(30, 15));
}

// A launch that falls back is undone: the index returns from 1 to 0 and the same ball goes back to
// the launcher at (557, 254). The label is left alone in that frame.
TEST_F(CandyGameTest, ABallFallingBackIsReadiedAgainWithoutRewritingTheBallLabel) {
  Cs_PlayCandyBall& g = Open();
  StartGame();
  ClickInOneFrame("BTN_FireBall");  // power 40 never clears the lane
  ASSERT_EQ(g.FireIndex(), 1);
  // Until the fall-back frame every watched frame rewrites the label; that frame must not.
  for (int frame = 0; frame < 600 && Phase() != "PA_Play"; ++frame) {
    // The marker is put back before every frame, so after the loop it survives only if the last
    // frame, the one that entered PA_Play, did not write the label.
    g.Txt_BallCnt->set_text("unchanged");
    step_frames(1);
  }
  ASSERT_EQ(Phase(), "PA_Play");
  EXPECT_EQ(g.FireIndex(), 0);
  EXPECT_EQ(Text("Txt_BallCnt"), "unchanged");
  const pf::Vec3 p = g.BallAt(0)->object().position();
  EXPECT_NEAR(p.x, 557, 1e-3f);
  EXPECT_NEAR(p.y, 254, 1e-3f);
  EXPECT_TRUE(log().contains("PA_WaitNext->PA_Play"));
}

TEST_F(CandyGameTest, AStrongLaunchReadiesTheNextBallAndCountsDown) {
  Cs_PlayCandyBall& g = Open();
  StartGame();
  // 70 frames reach the cap, so the power is at least 100 and the ball leaves the lane. The index
  // then stays at 1, unlike after a fall-back.
  HoldFire(70);
  ASSERT_TRUE(RunUntil("PA_Play", 10));
  EXPECT_EQ(g.FireIndex(), 1);
  EXPECT_EQ(Text("Txt_BallCnt"), "Ball:15");
  EXPECT_NEAR(g.BallAt(1)->object().position().x, 557, 1e-3f);
}

// A number of filled holes and the candies it must win.
struct PayoutCase {
  int holes;
  int candies;
};
class CandyPayout : public CandyGameTest, public ::testing::WithParamInterface<PayoutCase> {};

// The win is judged from the hole tally the balls keep.
TEST_P(CandyPayout, FilledHolesPayFromTheTable) {
  // A balance other than zero shows that the win is added to it and does not replace it.
  Session(engine()).GsData.MyCandy = 10;
  Open();
  // Holes are filled from the last one down with one and two balls in turn, so that counting balls
  // gives a wrong answer. Three holes hold 1 + 2 + 1 = 4 balls, yet must pay 200 for three and not
  // 100 for four.
  for (int i = 0; i < GetParam().holes; ++i)
    Session(engine()).CandyPhase.Hold_Sw[static_cast<size_t>(15 - i)] = 1 + i % 2;
  // The win pictures are updated during play, so one frame in this phase comes before the result.
  // Only the picture for the exact count may show; with one or two holes none does.
  Session(engine()).CandyPhase.ChangePA("PA_Play");
  step_frames(1);
  for (int n = 3; n <= 16; ++n)
    EXPECT_EQ(Shown(("Img_WinCnt_" + std::to_string(n)).c_str()), n == GetParam().holes) << n;
  // Entering the phase directly skips the launches. One frame is enough to pay, show the result
  // and move on to PA_ShowAds.
  Session(engine()).CandyPhase.ChangePA("PA_CkWin");
  step_frames(1);
  EXPECT_EQ(Session(engine()).GsData.MyCandy, 10 + GetParam().candies);
  EXPECT_EQ(Text("Txt_WinScore"), "X " + std::to_string(GetParam().candies));
  EXPECT_EQ(Text("Txt_Candy"), ":" + std::to_string(10 + GetParam().candies));
  EXPECT_TRUE(Shown("Img_WinUI"));
  EXPECT_TRUE(Shown("BTN_OK"));
  EXPECT_TRUE(Shown("WaitUI"));
  EXPECT_FALSE(Shown("BTN_FireBall"));
  EXPECT_EQ(Phase(), "PA_ShowAds");
  restart();
  EXPECT_EQ(rt().store().get_int("MyPinBall_Candy", -1), 10 + GetParam().candies);
}

// The table is symmetrical: 3 and 16 holes pay most, 9 and 10 pay least, and fewer than 3 pay
// nothing. Every count from 1 to 16 has a row.
INSTANTIATE_TEST_SUITE_P(Table, CandyPayout,
                         ::testing::Values(PayoutCase{1, 0}, PayoutCase{2, 0}, PayoutCase{3, 200},
                                           PayoutCase{4, 100}, PayoutCase{5, 50}, PayoutCase{6, 30},
                                           PayoutCase{7, 10}, PayoutCase{8, 5}, PayoutCase{9, 1},
                                           PayoutCase{10, 1}, PayoutCase{11, 5}, PayoutCase{12, 10},
                                           PayoutCase{13, 30}, PayoutCase{14, 50}, PayoutCase{15, 100},
                                           PayoutCase{16, 200}),
                         [](const auto& row) { return std::to_string(row.param.holes) + "Holes"; });

// At the top of their range candies and credit stop there instead of wrapping.
class CandyLimits : public CandyGameTest, public ::testing::WithParamInterface<int32_t> {};

// The parameter is the balance before a win of 200. The dialog still shows the full win even when
// less of it, or none, fits in the balance.
TEST_P(CandyLimits, CandiesWonAtTheTopStayAtTheTop) {
  constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
  Session(engine()).GsData.MyCandy = GetParam();
  Open();
  Session(engine()).CandyPhase.Hold_Sw = {1, 1, 1};  // three filled holes win 200
  Session(engine()).CandyPhase.ChangePA("PA_CkWin");
  step_frames(1);
  EXPECT_EQ(Session(engine()).GsData.MyCandy, kTop);
  EXPECT_EQ(Text("Txt_WinScore"), "X 200");
  EXPECT_EQ(Text("Txt_Candy"), ":" + std::to_string(kTop));
  restart();
  EXPECT_EQ(rt().store().get_int("MyPinBall_Candy", -1), kTop);
}

// The second value is the tightest overflow: max - 199 + 200 is one past the top.
INSTANTIATE_TEST_SUITE_P(Candies, CandyLimits,
                         ::testing::Values(std::numeric_limits<int32_t>::max(),
                                           std::numeric_limits<int32_t>::max() - 199),
                         [](const auto& row) { return row.index == 0 ? "AtTheTop" : "LessThanTheWinBelow"; });

// Both reports arrive in one frame and each is worth 500. The first would already pass the top by
// one, and the second must leave the capped value as it is. GetParam() is not used, since this is
// a TEST_F and has no parameter.
TEST_F(CandyLimits, AVideoNearTheTopOfTheCreditStopsAtTheTop) {
  constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
  Session(engine()).GsData.MyCoins = kTop - 499;
  Open();
  Session(engine()).MediationAdsInfo.MediationAds_Flow = "Rewarded_ShowOk";
  Session(engine()).DirectAdsInfo.IsVideoShowed = "Show_Ok";
  step_frames(1);
  EXPECT_EQ(Session(engine()).GsData.MyCoins, kTop);
  EXPECT_EQ(Text("Txt_Credit"), std::to_string(kTop));
  restart();
  EXPECT_EQ(rt().store().get_int("VuzOvir03_Credit", -1), kTop);
}

// No hole is filled, so the tally is 0 and has no entry in the payout table. The result is still
// shown, with a win of 0, and the log names the count.
TEST_F(CandyGameTest, NoFilledHoleAtTheEndPaysNothingInsteadOfReadingOutsideTheTable) {
  Session(engine()).GsData.MyCandy = 3;
  Open();
  Session(engine()).CandyPhase.ChangePA("PA_CkWin");
  step_frames(1);
  EXPECT_EQ(Session(engine()).GsData.MyCandy, 3);
  EXPECT_EQ(Text("Txt_WinScore"), "X 0");
  EXPECT_TRUE(log().contains_substring("filled holes out of the payout table: 0"));
}

TEST_F(CandyGameTest, TheWinPlaysAJingleFromNineToFourteen) {
  std::set<std::string> seen;
  Cs_PlayCandyBall& g = Open();
  // Forty rounds make it very unlikely that an evenly drawn tune never comes up: (5/6)^40 is below
  // 0.1 percent for each of the six.
  for (int round = 0; round < 40; ++round) {
    Session(engine()).CandyPhase.Hold_Sw = {1, 1, 1};
    Session(engine()).CandyPhase.ChangePA("PA_CkWin");
    step_frames(1);
    seen.insert(g.object().get_all<pf::AudioSource>()[1]->clip());
  }
  std::set<std::string> want;
  want.insert("Sounds/PinBallGame/MUSIC09");
  // The clip names keep the 0 in front of two-digit numbers, so 10 gives MUSIC010, not MUSIC10.
  for (int n = 10; n <= 14; ++n) want.insert("Sounds/PinBallGame/MUSIC0" + std::to_string(n));
  // Comparing whole sets checks both directions: every jingle was heard, and no other clip was.
  EXPECT_EQ(seen, want);
}

// The two reports sit in separate fields and are granted separately, 500 each. The label then
// shows the plain number, without the prefix and comma used at start-up. The dialog names one
// grant, not the sum.
TEST_F(CandyGameTest, TwoRewardsInOneFrameAddAThousandAndShowTheBareNumber) {
  Session(engine()).GsData.MyCoins = 1000;
  Session(engine()).GsData.LanguageMode = 1;
  Open();
  Session(engine()).MediationAdsInfo.MediationAds_Flow = "Rewarded_ShowOk";
  Session(engine()).DirectAdsInfo.IsVideoShowed = "Show_Ok";
  step_frames(1);
  EXPECT_EQ(Session(engine()).GsData.MyCoins, 2000);
  EXPECT_EQ(Text("Txt_Credit"), "2000");
  // Clearing each field once it is granted is what keeps the next frame from granting it again.
  EXPECT_EQ(Session(engine()).MediationAdsInfo.MediationAds_Flow, "");
  EXPECT_EQ(Session(engine()).DirectAdsInfo.IsVideoShowed, "");
  EXPECT_TRUE(Shown("Tip"));
  EXPECT_EQ(Tip().Tx_Note->text(), "Get Free Chips !\n\n+ 500 Points");
  EXPECT_EQ(Tip().Tx_OK->text(), "OK");
  EXPECT_EQ(Tip().Go_Mode, "Nothing");
  step_frames(5);
  EXPECT_EQ(Session(engine()).GsData.MyCoins, 2000);  // each report is granted once
  restart();
  EXPECT_EQ(rt().store().get_int("VuzOvir03_Credit", -1), 2000);
}

// The reward arrives while a launched ball is still on its way. It must only add credit and open
// the dialog: the phase machine goes on and readies ball 1. Language mode 0 gives the Chinese
// texts, where mode 1 gave the English ones.
TEST_F(CandyGameTest, ARewardInMidGameKeepsTheGameGoing) {
  Session(engine()).GsData.LanguageMode = 0;
  Cs_PlayCandyBall& g = Open();
  StartGame();
  HoldFire(70);
  Session(engine()).DirectAdsInfo.IsVideoShowed = "Show_Ok";
  step_frames(1);
  // One report this time, so 500 is added once to what the paid start left.
  EXPECT_EQ(Session(engine()).GsData.MyCoins, 1000 - 50 + 500);
  EXPECT_EQ(Text("Txt_Credit"), "1450");
  EXPECT_EQ(Tip().Tx_Note->text(), "補點成功!\n\n+ 500 點");
  EXPECT_EQ(Tip().Tx_OK->text(), "確認");
  ASSERT_TRUE(RunUntil("PA_Play", 10));
  EXPECT_EQ(g.FireIndex(), 1);
}

// Leaving gives no refund: the 50 paid for the unfinished game stays spent. Coming back must not
// pick up anything from that game, neither its hole tally nor the resting state of its balls.
TEST_F(CandyGameTest, ExitInMidGameAndReturnStartsAfreshWithTheCreditGone) {
  Open();
  StartGame();
  HoldFire(70);
  step_seconds(2);
  ASSERT_TRUE(click("BTN_Exit"));
  EXPECT_EQ(find("Play_CandyBall"), nullptr);
  EXPECT_NE(find("MyLobby"), nullptr);
  // The balls have no parent, so removing the screen object does not take them along; the exit has
  // to remove them itself.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(find(("Ball_" + std::to_string(i)).c_str()), nullptr) << i;
  EXPECT_EQ(Session(engine()).GsData.MyCoins, 950);
  // The lobby is removed by hand so that the game screen can be opened again in its place.
  scene().destroy(*find("MyLobby"));
  Cs_PlayCandyBall& g = Open();
  EXPECT_EQ(Phase(), "PA_Init");
  EXPECT_EQ(Session(engine()).CandyPhase.Hold_Sw, (std::array<int32_t, 16>{}));
  EXPECT_EQ(g.FireIndex(), 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(g.BallAt(i)->IsWallDown, 0);
  EXPECT_EQ(Text("Txt_Credit"), "$:950");
}

// The exit must not remove the screen or its free-standing balls unless the lobby can be built, or
// the player would be left with nothing on display.
TEST_F(CandyGameTest, ExitWithNoLobbyToBuildStaysOnTheGame) {
  pf::Templates bare;
  candy_screen::AddTemplates(bare);
  // A runtime whose lobby template is missing.
  restart();
  // Only the candy templates are registered after the restart, so the lobby cannot be found.
  candy_screen::AddTemplates(rt().templates());
  Open();
  ASSERT_TRUE(click("BTN_Exit"));
  EXPECT_NE(find("Play_CandyBall"), nullptr);
  EXPECT_NE(find("Ball_0"), nullptr);
  EXPECT_TRUE(log().contains_substring("cannot build the screen Prefabs/MyLobby"));
}

// The pause belongs to the audio system and not to the screen, so it outlives the switch that set
// it. A new switch has to read its picture from that state, or its first press would seem to do
// the opposite of what it shows.
TEST_F(CandyGameTest, SoundSwitchPausesAppWideAndOutlivesTheScreen) {
  Open();
  pf::AudioSystem& audio = rt().audio();
  ASSERT_TRUE(click("MyBTN_SoundOff"));
  EXPECT_TRUE(audio.paused());
  EXPECT_EQ(find("MyBTN_SoundOff")->get<pf::Image>()->sprite(), "Sprites/UI/btn_sound_off");
  EXPECT_TRUE(log().contains("Hit Down BTN_SoundOff"));
  ASSERT_TRUE(click("BTN_Exit"));
  scene().destroy(*find("MyLobby"));
  Open();
  EXPECT_TRUE(audio.paused());
  // The new switch shows the pause that is still in force: one press turns sound on.
  EXPECT_EQ(find("MyBTN_SoundOff")->get<pf::Image>()->sprite(), "Sprites/UI/btn_sound_off");
  ASSERT_TRUE(click("MyBTN_SoundOff"));
  EXPECT_FALSE(audio.paused());
  EXPECT_EQ(find("MyBTN_SoundOff")->get<pf::Image>()->sprite(), "Sprites/UI/btn_sound_on");
}

// Four filled holes stand in for a finished game. OK must clear that tally as well as replace the
// balls, or the next game would start with holes already counted.
TEST_F(CandyGameTest, OkAfterTheResultDealsSixteenFreshBalls) {
  Cs_PlayCandyBall& g = Open();
  Session(engine()).CandyPhase.Hold_Sw = {1, 1, 1, 1};
  Session(engine()).CandyPhase.ChangePA("PA_CkWin");
  ASSERT_TRUE(RunUntil("PA_Over", 3));
  EXPECT_TRUE(Shown("Tip"));
  // Kept only to compare addresses; it must not be dereferenced after OK, when the old balls have
  // been replaced.
  Cs_Ball03* old = g.BallAt(0);
  // The dialog's button and the screen's own differ only in the case of their names.
  ASSERT_TRUE(click("Btn_OK"));  // the dialog first
  ASSERT_TRUE(click("BTN_OK"));
  EXPECT_EQ(Phase(), "PA_Init");
  EXPECT_NE(g.BallAt(0), old);
  EXPECT_EQ(Session(engine()).CandyPhase.Hold_Sw, (std::array<int32_t, 16>{}));
  EXPECT_TRUE(Shown("BTN_StartGame"));
  EXPECT_FALSE(Shown("BTN_OK"));
  EXPECT_FALSE(Shown("Img_WinUI"));
  // The new balls must be free-standing like the first set.
  EXPECT_EQ(scene().find("Ball_15")->parent(), nullptr);
}

}  // namespace
