// The delays of the phase machine both games share, on the exact clock: each one is over
// only once the game time is past its end, never at it. The times are written out here, not
// taken from the code, so a changed delay shows.
#include <gtest/gtest.h>

#include <string>

#include "both_games_fixture.h"
#include "game/data/game_session.h"

namespace {

using cptest::BothGames;
using cptest::BothGamesTest;

template <class Screen>
class PhaseTiming : public BothGamesTest<Screen> {
 protected:
  // A game won a frame ago: the win panel is up and the interstitial not yet asked for.
  void WinGame() {
    this->Open();
    this->Board().Hold_Sw[0] = 1;
    this->Board().ChangePA("PA_CkWin");
    this->Frames(1);
    ASSERT_EQ(this->Phase(), "PA_ShowAds");
  }
};
TYPED_TEST_SUITE(PhaseTiming, BothGames, cptest::GameName);

// The wait step rewrites the ball label, or readies the same ball again and leaves the wait:
// a label it did not write and the phase still waiting mean it has not looked yet.
constexpr const char* kNotLookedAt = "not looked at";

TYPED_TEST(PhaseTiming, TheBoardIsLookedAtOnlyOnceASecondHasPassedSinceTheLaunch) {
  auto& g = this->Open();
  this->StartGame();
  ASSERT_TRUE(this->Press("BTN_FireBall"));
  this->Frames(3);
  ASSERT_TRUE(this->Release("BTN_FireBall"));  // launches in this frame
  ASSERT_EQ(this->Phase(), "PA_WaitNext");
  const float launched = this->engine().time();
  g.Txt_BallCnt->set_text(kNotLookedAt);

  this->StepTo(launched + 1.0f);
  EXPECT_EQ(this->Phase(), "PA_WaitNext") << "at exactly one second";
  EXPECT_EQ(this->Text("Txt_BallCnt"), kNotLookedAt) << "at exactly one second";

  this->StepTo(launched + 1.0f + this->kMoment);
  EXPECT_TRUE(this->Phase() != "PA_WaitNext" || this->Text("Txt_BallCnt") != kNotLookedAt)
      << "just past the second the board is looked at";
}

TYPED_TEST(PhaseTiming, TheInterstitialIsAskedForOnlyOnceTheWinPanelStoodOnePointTwoSeconds) {
  Session(this->engine()).DirectAdsInfo.IsAdInterstitial = "Yes";
  this->WinGame();
  const float won = this->engine().time();

  this->StepTo(won + 1.2f);
  EXPECT_EQ(this->Phase(), "PA_ShowAds") << "at exactly 1.2 s";
  EXPECT_EQ(Session(this->engine()).DirectAdsInfo.IsAdInterstitial, "Yes");

  this->StepTo(won + 1.2f + this->kMoment);
  EXPECT_EQ(this->Phase(), "PA_WaitAds");
  EXPECT_EQ(Session(this->engine()).DirectAdsInfo.IsAdInterstitial, "Show");
}

// Nothing here opens a direct interstitial that was asked for, and no report will come.
TYPED_TEST(PhaseTiming, AnAskedAdThatNeverOpensIsGivenUpFiveSecondsAfterTheRequest) {
  Session(this->engine()).DirectAdsInfo.IsAdInterstitial = "Yes";
  this->WinGame();
  ASSERT_TRUE(this->RunUntil("PA_WaitAds", 2));
  ASSERT_EQ(Session(this->engine()).DirectAdsInfo.IsAdInterstitial, "Show");
  const float asked = this->engine().time();

  this->StepTo(asked + 5.0f);
  EXPECT_EQ(this->Phase(), "PA_WaitAds") << "at exactly five seconds";
  EXPECT_TRUE(this->Shown("WaitUI"));
  EXPECT_FALSE(this->log().contains("the interstitial did not open; going on to the result"));

  this->StepTo(asked + 5.0f + this->kMoment);
  EXPECT_EQ(this->Phase(), "PA_ShowScore");
  EXPECT_FALSE(this->Shown("WaitUI"));
  EXPECT_TRUE(this->log().contains("the interstitial did not open; going on to the result"));
  this->Frames(1);
  EXPECT_EQ(this->Phase(), "PA_Over");
  EXPECT_TRUE(this->Shown("Tip"));
}

}  // namespace
