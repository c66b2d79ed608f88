// A hole with two or more balls at rest says how many; the score game's says what they add.
#include <gtest/gtest.h>

#include <string>

#include "both_games_fixture.h"
#include "game/play/hole_badges.h"
#include "platform/scene/object.h"
#include "platform/ui/label.h"

namespace {

using cptest::BothGames;
using cptest::BothGamesTest;
using cptest::ScoreScreen;

template <class Screen>
class HoleBadge : public BothGamesTest<Screen> {
 protected:
  static constexpr bool kScores = std::is_same_v<Screen, ScoreScreen>;

  pf::Object& Badge(int hole) { return *this->find("Txt_HoleCount_" + std::to_string(hole)); }
  // What hole `hole` should show with `balls` at rest in it.
  std::string Expected(int hole, int32_t balls) {
    if constexpr (kScores) {
      const auto& scores = this->Game().HoldScore;
      const auto i = static_cast<size_t>(hole - 1);
      if (i < scores.size()) return "x" + std::to_string(balls) + "\n+" + std::to_string(balls * scores[i]);
    }
    return "x" + std::to_string(balls);
  }
  // Every badge against the tally; the number of holes with two or more.
  int CheckAgainstTally() {
    int doubled = 0;
    for (int hole = 1; hole <= PhaseBoard::kHoleCount; ++hole) {
      const int32_t balls = this->Board().Hold_Sw[static_cast<size_t>(hole - 1)];
      pf::Object& badge = Badge(hole);
      EXPECT_EQ(badge.shown(), balls >= 2) << "hole " << hole << " holds " << balls;
      if (balls < 2) continue;
      ++doubled;
      EXPECT_EQ(badge.template get<pf::Label>()->text(), Expected(hole, balls)) << "hole " << hole;
    }
    return doubled;
  }
};
TYPED_TEST_SUITE(HoleBadge, BothGames, cptest::GameName);

TYPED_TEST(HoleBadge, ASeededGameShowsEveryHoleWithTwoOrMoreBalls) {
  this->Open();
  this->StartGame();
  ASSERT_TRUE(this->PlayToResult());
  EXPECT_GT(this->CheckAgainstTally(), 0) << "this seeded game puts two balls in one hole";
  // A new game starts with empty holes and no badge.
  ASSERT_TRUE(this->click("Btn_OK"));
  ASSERT_TRUE(this->click("BTN_OK"));
  this->Frames(1);
  EXPECT_EQ(this->CheckAgainstTally(), 0);
  for (int hole = 1; hole <= PhaseBoard::kHoleCount; ++hole) EXPECT_FALSE(this->Badge(hole).shown()) << hole;
}

TYPED_TEST(HoleBadge, OneBallShowsNoneAndEachMoreBallCounts) {
  this->Open();
  int32_t& hole2 = this->Board().Hold_Sw[1];
  for (const int32_t balls : {1, 2, 3, 1}) {
    hole2 = balls;
    this->Frames(1);
    this->CheckAgainstTally();
  }
}

TEST(HoleBadgeText, CountAndWhatTheBallsAdd) {
  const int32_t adds = 150;
  EXPECT_EQ(play::HoleBadgeText(2, nullptr), "x2");
  EXPECT_EQ(play::HoleBadgeText(3, &adds), "x3\n+150");
}

}  // namespace
