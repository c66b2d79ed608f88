// The score game screen played through its controls: the score of the holes, candies by
// band, the hi score and its display between games, whole games, and what it shares with
// the candy game (credit, rewards, sound, exit).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "game/data/game_session.h"
#include "game/score/score_board.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/store/preference_store.h"
#include "score_game_fixture.h"

namespace {

using cptest::ScoreGameTest;
using score_screen::kCandyNum;
using score_screen::kHoldScore;

// The tests accept any of these five clips, so they check membership and never one particular
// tune.
const std::set<std::string> kScoreTunes = {"Sounds/PinBallGame/MUSIC10", "Sounds/PinBallGame/MUSIC11",
                                           "Sounds/PinBallGame/MUSIC12", "Sounds/PinBallGame/MUSIC13",
                                           "Sounds/PinBallGame/MUSIC14"};

// Takes the second audio source on the controller's object, so it depends on the order in which
// the sources were added. Adding a source ahead of it would make the tune checks read the wrong
// one.
std::string Music(Cs_PlayScoreBall& g) { return g.object().get_all<pf::AudioSource>()[1]->clip(); }

// The session values are set before Open(), so the labels must show them as soon as the screen is
// up.
TEST_F(ScoreGameTest, StartUpShowsTenBallsTheHoleScoresTheCandyTableAndTheHiScore) {
  Session(engine()).GsData.MyCoins = 1234;
  Session(engine()).GsData.MyCandy = 7;
  Session(engine()).GsData.Hi_Score = 321;
  Cs_PlayScoreBall& g = Open();
  EXPECT_EQ(Phase(), "PA_Init");
  // The credit label at start-up has a prefix and a thousands separator, unlike the bare number it
  // shows after a video reward.
  EXPECT_EQ(Text("Txt_Credit"), "$:1,234");
  EXPECT_EQ(Text("Txt_Candy"), ":7");
  EXPECT_EQ(Text("Txt_BallCnt"), "Ball:10");
  // Before the first game the score label opens on the hi score, not on 0; the two captions
  // checked next go with it.
  EXPECT_EQ(Text("Txt_Score"), "321");
  EXPECT_TRUE(Shown("Txt_HiScore_Hi"));
  EXPECT_TRUE(Shown("Txt_HiScore_Score"));
  EXPECT_TRUE(Shown("BTN_StartGame"));
  EXPECT_FALSE(Shown("BTN_FireBall"));
  EXPECT_FALSE(Shown("BTN_OK"));
  EXPECT_FALSE(Shown("Img_WinUI"));
  EXPECT_TRUE(LitBands().empty());
  for (int n = 1; n <= 10; ++n)
    EXPECT_EQ(Text(("Txt_Hold_" + std::to_string(n)).c_str()), std::to_string(kHoldScore[n - 1])) << n;
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(Text(("Txt_CandyList_" + std::to_string(i)).c_str()), std::to_string(kCandyNum[i])) << i;
  for (int i = 0; i < 10; ++i) {
    Cs_ScoreBall* b = g.BallAt(i);
    ASSERT_NE(b, nullptr) << i;
    EXPECT_EQ(b->object().name(), "Ball_" + std::to_string(i));
    // Balls are 29.01 apart from 80.2, so ball 9 waits at 80.2 + 261.09 = 341.29.
    EXPECT_NEAR(b->object().position().x, 80.2f + 29.01f * static_cast<float>(i), 1e-3f);
    EXPECT_NEAR(b->object().position().y, 243, 1e-3f);
    // The balls are not children of the screen, so destroying the screen does not by itself take
    // them along; the mid-game exit test checks that they go.
    EXPECT_EQ(b->object().parent(), nullptr);
  }
  // An index past the last ball gives null, so callers can probe without a range check of their
  // own.
  EXPECT_EQ(g.BallAt(10), nullptr);
  EXPECT_TRUE(kScoreTunes.count(Music(g))) << Music(g);
}

// Hole tallies while a game runs, with the template's hole scores.
struct TallyCase {
  const char* name;
  // Entry j is the number of balls in hole j + 1. Trailing entries left out of an initializer are
  // 0.
  std::array<int32_t, 16> hold_sw;
};
class ScoreTally : public ScoreGameTest, public ::testing::WithParamInterface<TallyCase> {};

// Writes the tallies straight into the session instead of rolling balls, then steps one frame so
// the controller counts them again. The game has to be running first, because a game start clears
// the tallies.
TEST_P(ScoreTally, EachHoleCountsItsScoreTimesItsBalls) {
  Cs_PlayScoreBall& g = Open();
  StartGame();
  Session(engine()).ScorePhase.Hold_Sw = GetParam().hold_sw;
  step_frames(1);
  int want = 0;
  // The expected sum stops at the tenth hole, since holes 11 to 16 hold balls without scoring.
  for (int j = 0; j < 10; ++j) want += kHoldScore[j] * GetParam().hold_sw[j];
  EXPECT_EQ(g.Score(), want);
  EXPECT_EQ(Text("Txt_Score"), std::to_string(want));
  // One badge at most is lit, picked by whole division by 50: 1 to 49 lights badge 0 and 50 lights
  // badge 1. A score of 0 lights none, although 0 / 50 would also give 0.
  if (want >= 1)
    EXPECT_EQ(LitBands(), std::vector<int>{want / 50});
  else
    EXPECT_TRUE(LitBands().empty());
}

// The first row puts seven balls in holes 11 to 16 and still expects 0, so a count over all
// sixteen entries would fail it.
INSTANTIATE_TEST_SUITE_P(
    Holes, ScoreTally,
    ::testing::Values(TallyCase{"HolesElevenToSixteenAddNothing", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 1, 1, 1, 1}},
                      TallyCase{"AllTenInHoleSeven", {0, 0, 0, 0, 0, 0, 10}},
                      TallyCase{"OneInEachHole", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}, TallyCase{"Empty", {}}),
    [](const auto& row) { return std::string(row.param.name); });

// Worked by hand: 3 x 100 + 1 x 7 = 307. The four balls in hole 13 add nothing, and the other
// holes score 1, so a tally read from a neighbouring hole would change the sum.
TEST_F(ScoreGameTest, ThreeBallsInHoleTwoAndOneInHoleSevenScoreThreeTimesH2PlusH7) {
  Cs_PlayScoreBall& g = Open();
  StartGame();
  g.HoldScore = {1, 100, 1, 1, 1, 1, 7, 1, 1, 1};
  Session(engine()).ScorePhase.Hold_Sw = {0, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 4};
  step_frames(1);
  EXPECT_EQ(g.Score(), 307);
}

// The win: bands of 50 from the candy table, set here so every entry differs from 0.
struct BandCase {
  const char* name;
  int32_t score;  // one ball in hole 1, scoring this
  int32_t candies;
  // Whether the log must say that the score lies beyond the candy table.
  bool warned;
};
class ScoreBand : public ScoreGameTest, public ::testing::WithParamInterface<BandCase> {};

// Follows one win from the tally to the label, the session and the store. The candy total starts
// at 5, so a win that replaced the total instead of adding to it would show.
TEST_P(ScoreBand, PaysTheEntryOfItsBand) {
  Session(engine()).GsData.MyCandy = 5;
  Cs_PlayScoreBall& g = Open();
  StartGame();
  g.HoldScore = {GetParam().score, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  // Three entries cover scores up to 149: 1 to 49 pays 7, 50 to 99 pays 11 and 100 to 149 pays 13.
  // A score of 500 asks for entry 10, so the last entry is paid and a warning logged.
  g.CandyNum = {7, 11, 13};
  Session(engine()).ScorePhase.Hold_Sw = {1};
  // This frame has to run before the phase changes, because it is the one that counts the score
  // the win is worked out from.
  step_frames(1);
  // The win uses the score as last counted: a ball settling after that changes nothing.
  Session(engine()).ScorePhase.Hold_Sw[1] = 4;
  Session(engine()).ScorePhase.ChangePA("PA_CkWin");
  step_frames(1);
  EXPECT_EQ(Phase(), "PA_ShowAds");
  EXPECT_EQ(g.Score(), GetParam().score);
  EXPECT_EQ(g.CandiesWon(), GetParam().candies);
  EXPECT_EQ(Session(engine()).GsData.MyCandy, 5 + GetParam().candies);
  EXPECT_EQ(Text("Txt_WinScore"), "X " + std::to_string(GetParam().candies));
  EXPECT_EQ(Text("Txt_Candy"), ":" + std::to_string(5 + GetParam().candies));
  EXPECT_TRUE(Shown("Img_WinUI"));
  EXPECT_EQ(log().contains_substring("beyond the candy table"), GetParam().warned);
  // The store is read after the restart, so the check covers what was really saved. The controller
  // reference g is not used from here on.
  restart();
  EXPECT_EQ(rt().store().get_int("MyPinBall_Candy", -1), 5 + GetParam().candies);
}

INSTANTIATE_TEST_SUITE_P(Bands, ScoreBand,
                         ::testing::Values(BandCase{"Zero", 0, 0, false}, BandCase{"One", 1, 7, false},
                                           BandCase{"FortyNine", 49, 7, false}, BandCase{"Fifty", 50, 11, false},
                                           BandCase{"LastBand", 149, 13, false},
                                           BandCase{"BeyondTheTable", 500, 13, true}),
                         [](const auto& row) { return std::string(row.param.name); });

struct HiCase {
  const char* name;
  int32_t hi;
  int32_t score;
  int32_t after;
  // Whether the store holds a hi score key afterwards.
  bool saved;
};
class ScoreHi : public ScoreGameTest, public ::testing::WithParamInterface<HiCase> {};

// The old hi score is put only in the session, never in the store, so a key found after the
// restart can only come from this game's win.
TEST_P(ScoreHi, OnlyAHigherScoreReplacesAndSavesIt) {
  Session(engine()).GsData.Hi_Score = GetParam().hi;
  Cs_PlayScoreBall& g = Open();
  StartGame();
  g.HoldScore = {GetParam().score, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  Session(engine()).ScorePhase.Hold_Sw = {1};
  step_frames(1);
  Session(engine()).ScorePhase.ChangePA("PA_CkWin");
  step_frames(1);
  EXPECT_EQ(Session(engine()).GsData.Hi_Score, GetParam().after);
  restart();
  EXPECT_EQ(rt().store().has_key("MyPinBall_Hi_Score"), GetParam().saved);
  if (GetParam().saved) {
    EXPECT_EQ(rt().store().get_int("MyPinBall_Hi_Score", -1), GetParam().after);
  }
}

// The Equal row fixes the comparison as strictly higher: 140 against 140 writes nothing, 141 does.
INSTANTIATE_TEST_SUITE_P(Scores, ScoreHi,
                         ::testing::Values(HiCase{"Equal", 140, 140, 140, false},
                                           HiCase{"OneMore", 140, 141, 141, true},
                                           HiCase{"Lower", 140, 20, 140, false},
                                           HiCase{"FirstGame", 0, 30, 30, true}),
                         [](const auto& row) { return std::string(row.param.name); });

// A score past the top (a big hole score times its balls, or the sum over the holes) stops
// at the top, and so do the hi score and the candies it wins.
struct ScoreLimitCase {
  const char* name;
  std::vector<int32_t> hold_score;
  std::array<int32_t, 16> hold_sw;
  int32_t hi;     // before the game
  bool saved_hi;  // the hi score is beaten and saved
};
class ScoreLimits : public ScoreGameTest, public ::testing::WithParamInterface<ScoreLimitCase> {};

// The candies start one below the top, so adding the 13 won would overflow; the total must stop at
// the top instead of wrapping to a negative number.
TEST_P(ScoreLimits, AScorePastTheTopStopsThereWithTheHiScoreAndTheCandies) {
  constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
  const ScoreLimitCase& c = GetParam();
  Session(engine()).GsData.Hi_Score = c.hi;
  Session(engine()).GsData.MyCandy = kTop - 1;
  Cs_PlayScoreBall& g = Open();
  StartGame();
  g.HoldScore = c.hold_score;
  g.CandyNum = {7, 11, 13};
  Session(engine()).ScorePhase.Hold_Sw = c.hold_sw;
  step_frames(1);
  EXPECT_EQ(g.Score(), kTop);
  EXPECT_EQ(Text("Txt_Score"), std::to_string(kTop));
  Session(engine()).ScorePhase.ChangePA("PA_CkWin");
  step_frames(1);
  // The amount won stays the full 13, even though the total had room for only one more.
  EXPECT_EQ(g.CandiesWon(), 13);
  EXPECT_EQ(Session(engine()).GsData.MyCandy, kTop);
  EXPECT_EQ(Session(engine()).GsData.Hi_Score, kTop);
  restart();
  EXPECT_EQ(rt().store().get_int("MyPinBall_Candy", -1), kTop);
  // When the old hi score is already the top, a capped score only equals it, so nothing is saved.
  EXPECT_EQ(rt().store().has_key("MyPinBall_Hi_Score"), c.saved_hi);
  if (c.saved_hi) {
    EXPECT_EQ(rt().store().get_int("MyPinBall_Hi_Score", -1), kTop);
  }
}

// 1073741824, the smallest value whose double no longer fits: twice it is 2147483648, one more
// than the top.
constexpr int32_t kHalfTop = std::numeric_limits<int32_t>::max() / 2 + 1;

// The rows overflow in different places: the first in one hole's product, the second only when two
// products that fit are added, the third in the product with another hole still to add.
INSTANTIATE_TEST_SUITE_P(
    Scores, ScoreLimits,
    ::testing::Values(
        ScoreLimitCase{"HoleScoreTimesBalls", {kHalfTop, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {2}, 140, true},
        ScoreLimitCase{"SumOverTheHoles",
                       {kHalfTop, 1, 1, 1, 1, 1, 1, 1, 1, kHalfTop},
                       {1, 0, 0, 0, 0, 0, 0, 0, 0, 1},
                       0,
                       true},
        ScoreLimitCase{"HiScoreAlreadyAtTheTop",
                       {std::numeric_limits<int32_t>::max(), 1, 1, 1, 1, 1, 1, 1, 1, 1},
                       {3, 1},
                       std::numeric_limits<int32_t>::max(),
                       false}),
    [](const auto& row) { return std::string(row.param.name); });

// Between games the display flips between the hi score and the last score, no faster than
// every 0.5 s, and only while waiting for a start.
TEST_F(ScoreGameTest, TheHiScoreFlipsOnlyInInitAtMostEveryHalfSecond) {
  Session(engine()).GsData.Hi_Score = 321;
  Open();
  std::vector<float> flips;
  // Takes whichever side is showing after Open() as the starting point, so the first entry in
  // flips is a real change.
  bool hi = Shown("Txt_HiScore_Hi");
  for (int i = 0; i < 200; ++i) {
    step_frames(1);
    EXPECT_TRUE(Shown("Txt_HiScore_Score"));
    // Both sides are checked on every frame: the caption and the number must change together. The
    // last score is 0 because no game has been played yet.
    EXPECT_EQ(Text("Txt_Score"), Shown("Txt_HiScore_Hi") ? "321" : "0");
    if (Shown("Txt_HiScore_Hi") != hi) {
      hi = !hi;
      flips.push_back(engine().time());
    }
  }
  ASSERT_GE(flips.size(), 5u);
  for (size_t i = 1; i < flips.size(); ++i) {
    // A flip can only land on a frame, so the gap is a little over half a second; the upper bound
    // leaves room for that but not for a missed flip.
    EXPECT_GT(flips[i] - flips[i - 1], 0.5f);
    EXPECT_LT(flips[i] - flips[i - 1], 0.54f);
  }
  StartGame();
  EXPECT_FALSE(Shown("Txt_HiScore_Hi"));
  EXPECT_TRUE(Shown("Txt_HiScore_Score"));
  // Keeps watching well past the flip interval, so a flip timer still running after the start
  // would be caught.
  for (int i = 0; i < 120; ++i) {
    step_frames(1);
    ASSERT_FALSE(Shown("Txt_HiScore_Hi")) << Phase();
    EXPECT_EQ(Text("Txt_Score"), "0");
  }
}

class ScoreWholeGame : public ScoreGameTest, public ::testing::WithParamInterface<int> {};

// Plays all ten balls with real contacts, so where they land is not fixed in advance. The expected
// score, candies and texts are therefore worked out from the final tallies.
TEST_P(ScoreWholeGame, TenLaunchesScoreWinAndSaveThenOkStartsAfresh) {
  // The parameter is the language mode: 0 expects the Chinese tip texts, 1 the English ones.
  Session(engine()).GsData.LanguageMode = GetParam();
  Session(engine()).GsData.MyCoins = 1000;
  Cs_PlayScoreBall& g = Open();
  StartGame();
  EXPECT_EQ(Text("Txt_BallCnt"), "Ball:10");
  ASSERT_TRUE(RunUntil("PA_Play"));
  std::string label_at_end;
  // A limit in game time, so a ball that never settles ends in a failed phase check and not in an
  // endless loop.
  const float end = engine().time() + 300;
  while (Phase() != "PA_Over" && engine().time() < end) {
    // Fires only in the play phase; in the other phases the loop just steps frames until the next
    // ball is ready or the game ends.
    if (Phase() == "PA_Play") HoldFire(58);
    step_frames(1);
    // Keeps the ball label from the first frame seen in this phase; the empty string marks that it
    // has not been taken yet.
    if (Phase() == "PA_ShowAds" && label_at_end.empty()) label_at_end = Text("Txt_BallCnt");
  }
  ASSERT_EQ(Phase(), "PA_Over");
  EXPECT_EQ(label_at_end, "Ball:0");
  EXPECT_EQ(g.FireIndex(), 10);
  int score = 0, resting = 0;
  for (int j = 0; j < 16; ++j) {
    if (j < 10) score += kHoldScore[j] * Session(engine()).ScorePhase.Hold_Sw[j];
    if (j >= 10) {
      EXPECT_EQ(Session(engine()).ScorePhase.Hold_Sw[j], 0) << j;
    }
    resting += Session(engine()).ScorePhase.Hold_Sw[j];
  }
  // Can be less than ten, because a ball that stacks on another or lands in an uncounted cup is in
  // no tally.
  EXPECT_LE(resting, 10);
  // Every ball must have come to rest somewhere: a hole number if counted, 99 if not.
  for (int i = 0; i < 10; ++i) EXPECT_GE(g.BallAt(i)->IsWallDown, 1) << i;
  // The same banding as the badges, with 0 handled apart because 0 / 50 would otherwise pay the
  // first entry.
  const int won = score >= 1 ? kCandyNum[score / 50] : 0;
  EXPECT_EQ(g.Score(), score);
  EXPECT_EQ(Session(engine()).GsData.MyCandy, won);
  EXPECT_EQ(Session(engine()).GsData.MyCoins, 950);
  EXPECT_EQ(Session(engine()).GsData.Hi_Score, score);
  EXPECT_TRUE(kScoreTunes.count(Music(g))) << Music(g);
  EXPECT_TRUE(Shown("Tip"));
  const std::string s = std::to_string(score), w = std::to_string(won);
  if (GetParam() == 0) {
    EXPECT_EQ(Tip().Tx_Note->text(), "恭喜!共" + s + "分\n\n得到 " + w + " 顆糖果");
    EXPECT_EQ(Tip().Tx_OK->text(), "下一局");
  } else {
    EXPECT_EQ(Tip().Tx_Note->text(), s + " Score!!\n\nYou Win " + w + " Candys");
    EXPECT_EQ(Tip().Tx_OK->text(), "Next");
  }
  EXPECT_EQ(Tip().Go_Mode, "ShowAD");
  EXPECT_EQ(rt().store().get_int("VuzOvir03_Credit", -1), 950);
  EXPECT_EQ(rt().store().get_int("MyPinBall_Candy", -1), won);
  // A game that scores 0 beats nothing, so there is no saved hi score to look for.
  if (score > 0) {
    EXPECT_EQ(rt().store().get_int("MyPinBall_Hi_Score", -1), score);
  }

  // Two different buttons whose names differ only in case, pressed in this order; only after both
  // is the screen back in its waiting phase.
  ASSERT_TRUE(click("Btn_OK"));
  ASSERT_TRUE(click("BTN_OK"));
  EXPECT_EQ(Phase(), "PA_Init");
  EXPECT_EQ(g.Score(), 0);
  EXPECT_FALSE(Shown("Img_WinUI"));
  EXPECT_TRUE(Shown("BTN_StartGame"));
  EXPECT_TRUE(LitBands().empty());
  for (int j = 0; j < 10; ++j) EXPECT_EQ(Session(engine()).ScorePhase.Hold_Sw[j], 0);
  // The first flip in "PA_Init" puts the hi score up, the next the fresh 0.
  step_frames(1);
  EXPECT_EQ(Text("Txt_Score"), std::to_string(score));
  EXPECT_TRUE(Shown("Txt_HiScore_Hi"));
  // Longer than one flip interval and shorter than two, so exactly one more flip has happened.
  step_seconds(0.6f);
  EXPECT_EQ(Text("Txt_Score"), "0");
}

INSTANTIATE_TEST_SUITE_P(Languages, ScoreWholeGame, ::testing::Values(0, 1),
                         [](const auto& row) { return row.param == 0 ? std::string("Chinese") : "English"; });

struct CreditCase {
  int coins;
  bool starts;
};
class ScoreCredit : public ScoreGameTest, public ::testing::WithParamInterface<CreditCase> {};

// The limit is strict: 50 credits are refused, though they equal the price, and 51 start a game
// and leave 1.
TEST_P(ScoreCredit, AGameNeedsMoreThanFifty) {
  Session(engine()).GsData.MyCoins = GetParam().coins;
  Cs_PlayScoreBall& g = Open();
  ASSERT_TRUE(click("BTN_StartGame"));
  // Holds for every row: the music source is silent right after the click, whether or not the game
  // starts.
  EXPECT_FALSE(g.object().get_all<pf::AudioSource>()[1]->is_playing());
  step_seconds(3);
  if (GetParam().starts) {
    EXPECT_EQ(Phase(), "PA_Play");
    EXPECT_EQ(Session(engine()).GsData.MyCoins, GetParam().coins - 50);
    EXPECT_EQ(rt().store().get_int("VuzOvir03_Credit", -1), GetParam().coins - 50);
    EXPECT_FALSE(Shown("Tip"));
  } else {
    EXPECT_EQ(Phase(), "PA_Init");
    EXPECT_EQ(Session(engine()).GsData.MyCoins, GetParam().coins);
    // A refused start must not write the credit at all, not even the unchanged amount.
    EXPECT_FALSE(rt().store().has_key("VuzOvir03_Credit"));
    EXPECT_TRUE(Shown("Tip"));
    EXPECT_TRUE(Shown("BTN_StartGame"));
  }
}

INSTANTIATE_TEST_SUITE_P(Credits, ScoreCredit,
                         ::testing::Values(CreditCase{0, false}, CreditCase{50, false}, CreditCase{51, true},
                                           CreditCase{1000, true}),
                         [](const auto& row) { return std::to_string(row.param.coins); });

// Calls the handlers directly instead of clicking, so the phase check inside each one is tested
// even while its button is hidden.
TEST_F(ScoreGameTest, OnlyThePhaseOfEachButtonActs) {
  Cs_PlayScoreBall& g = Open();
  g.Fun_BTN_FireBall();
  g.Fun_BTN_OK();
  EXPECT_EQ(Phase(), "PA_Init");
  ASSERT_TRUE(click("BTN_StartGame"));
  EXPECT_EQ(Phase(), "PA_WaitIniBall");
  // Nothing runs while the balls roll back: no second payment, no launch.
  g.Fun_BTN_StartGame();
  g.Fun_BTN_FireBall();
  // One payment leaves 950; a second would leave 900.
  EXPECT_EQ(Session(engine()).GsData.MyCoins, 950);
  EXPECT_EQ(g.FireIndex(), 0);
  ASSERT_TRUE(RunUntil("PA_Play", 10));
}

// Both ad records report success before the same frame. The credit was 950 after the start and is
// 1950 after that frame, while the tip names 500.
TEST_F(ScoreGameTest, AVideoRewardInMidGamePaysAtOnceWithABareCreditLabel) {
  Cs_PlayScoreBall& g = Open();
  StartGame();
  Session(engine()).MediationAdsInfo.MediationAds_Flow = "Rewarded_ShowOk";
  Session(engine()).DirectAdsInfo.IsVideoShowed = "Show_Ok";
  step_frames(1);
  EXPECT_EQ(Session(engine()).GsData.MyCoins, 1950);
  EXPECT_EQ(Text("Txt_Credit"), "1950");
  EXPECT_TRUE(Shown("Tip"));
  EXPECT_EQ(Tip().Tx_Note->text(), "補點成功!\n\n+ 500 點");
  EXPECT_EQ(Phase(), "PA_Play");
  EXPECT_EQ(g.FireIndex(), 0);
  restart();
  EXPECT_EQ(rt().store().get_int("VuzOvir03_Credit", -1), 1950);
}

// The pause belongs to the audio system and outlives the screen, so the second controller has to
// take its switch position from there. Otherwise its first click would pause again instead of
// resuming.
TEST_F(ScoreGameTest, TheSoundSwitchPausesEverythingAndANewScreenStartsAsTheAppStands) {
  Cs_PlayScoreBall& g = Open();
  ASSERT_TRUE(click("MyBTN_SoundOff"));
  EXPECT_TRUE(g.SoundOff());
  EXPECT_TRUE(rt().audio().paused());
  ASSERT_TRUE(click("BTN_Exit"));
  step_frames(1);
  Cs_PlayScoreBall& again = Open();
  EXPECT_TRUE(again.SoundOff());
  EXPECT_TRUE(rt().audio().paused());
  ASSERT_TRUE(click("MyBTN_SoundOff"));
  EXPECT_FALSE(again.SoundOff());
  EXPECT_FALSE(rt().audio().paused());
}

TEST_F(ScoreGameTest, ExitInMidGameDestroysTheBallsAndComingBackStartsAfresh) {
  Cs_PlayScoreBall& g = Open();
  StartGame();
  HoldFire(58);
  ASSERT_EQ(Phase(), "PA_WaitNext");
  // Planted so that the reset on coming back can be seen; without it the entry could be 0 anyway.
  Session(engine()).ScorePhase.Hold_Sw[3] = 2;
  // Keeps references and not pointers, because a reference can still be tested, and turns false,
  // once its ball is destroyed.
  std::vector<pf::ObjectRef> balls;
  for (int i = 0; i < 10; ++i) balls.push_back(g.BallAt(i)->object().ref());
  ASSERT_TRUE(click("BTN_Exit"));
  step_frames(1);
  EXPECT_EQ(find("Play_ScoreBall"), nullptr);
  for (const pf::ObjectRef& b : balls) EXPECT_FALSE(b);
  EXPECT_EQ(Phase(), "PA_WaitNext");  // the board keeps its values
  Cs_PlayScoreBall& again = Open();
  EXPECT_EQ(Phase(), "PA_Init");
  EXPECT_EQ(Session(engine()).ScorePhase.Hold_Sw[3], 0);
  // Leaving gives no refund and reopening takes no payment: the 50 for the abandoned game is gone.
  EXPECT_EQ(Session(engine()).GsData.MyCoins, 950);
  for (int i = 0; i < 10; ++i) {
    ASSERT_NE(again.BallAt(i), nullptr);
    EXPECT_NEAR(again.BallAt(i)->object().position().y, 243, 1e-3f);
  }
}

// Builds a bare screen from its own template, with three ball slots and two hole scores, to show
// that short lists are logged and worked around instead of being read past their end.
TEST_F(ScoreGameTest, AScreenWithTooFewBallSlotsOrHoleScoresStillPlays) {
  rt().templates().add("Short", [](pf::Engine&, pf::Object& root) {
    Cs_PlayScoreBall& g = root.add<Cs_PlayScoreBall>();
    g.Wall_Down = score_board::BuildPlayfield(root).Wall_Down;
    g.BallSource = std::string(score_board::kBallTemplate);
    g.HoldScore = {5, 5};
    g.Ball.resize(3);
  });
  engine().spawn("Short");
  step_frames(1);
  Cs_PlayScoreBall& g = *find("Short")->get<Cs_PlayScoreBall>();
  EXPECT_TRUE(log().contains_substring("gives 3 ball slots for 10 balls"));
  EXPECT_TRUE(log().contains_substring("gives 2 hole scores"));
  // The slots missing from the list have been added, so all ten balls exist.
  for (int i = 0; i < 10; ++i) EXPECT_NE(g.BallAt(i), nullptr) << i;
  g.Fun_BTN_StartGame();
  ASSERT_TRUE(RunUntil("PA_Play", 10));
  Session(engine()).ScorePhase.Hold_Sw = {1, 1, 1, 1};
  step_frames(1);
  // Four holes hold a ball but only two have a score: 5 + 5 = 10, and holes 3 and 4 add nothing.
  EXPECT_EQ(g.Score(), 10);
}

}  // namespace
