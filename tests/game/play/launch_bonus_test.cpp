// The launch bonus starts at a charge of 15 itself, not above it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include "both_games_fixture.h"
#include "game/play/power_charge.h"
#include "platform/core/random.h"

namespace {

using cptest::BothGames;
using cptest::BothGamesTest;

// LaunchPower adds the bonus to the caller's charge as well as to the power it returns, so the
// test can read the bonus back from charge after the call.
TEST(LaunchPower, TheBonusIsDrawnFromAChargeOfFifteenOn) {
  pf::Random random(7);
  // 3 x 14.9 + 40 is 84.7, and the power drops the fraction to give 84.
  float charge = 14.9f;
  EXPECT_EQ(play::LaunchPower(charge, &random), 84);
  EXPECT_EQ(charge, 14.9f) << "no bonus below 15";

  std::set<int> bonuses;
  for (int i = 0; i < 40; ++i) {
    // Set back on every pass, since the call before may have raised it.
    charge = 15;
    const int power = play::LaunchPower(charge, &random);
    const float bonus = charge - 15;
    ASSERT_EQ(bonus, std::floor(bonus)) << "a whole bonus";
    ASSERT_GE(bonus, 0);
    ASSERT_LE(bonus, 19);
    EXPECT_EQ(power, static_cast<int>(3 * charge + 40));
    bonuses.insert(static_cast<int>(bonus));
  }
  EXPECT_GT(bonuses.size(), 1u) << "the bonus is drawn at 15, not left out";
}

template <class Screen>
class LaunchBonus : public BothGamesTest<Screen> {};
TYPED_TEST_SUITE(LaunchBonus, BothGames, cptest::GameName);

// Held through the fire button on the exact clock, the charge lands on 13.75 and on 15
// exactly (1.25 a frame, the press frame included).
TYPED_TEST(LaunchBonus, AChargeOfFifteenThroughTheFireButtonEarnsItAndOneFrameLessDoesNot) {
  struct Case {
    int held_frames;
    float charge;
    bool bonus;
  };
  // With the press frame, 10 held frames charge 11 x 1.25 = 13.75 and 11 charge 12 x 1.25 = 15;
  // both are exact in a float, so the charge can be compared with ASSERT_EQ.
  for (const Case c : {Case{10, 13.75f, false}, Case{11, 15.0f, true}}) {
    std::set<int> powers;
    for (uint64_t seed : {1, 2, 3, 4}) {
      SCOPED_TRACE("charge " + std::to_string(c.charge) + ", seed " + std::to_string(seed));
      this->restart();
      this->options().seed = seed;
      this->AddTemplates();
      auto& g = this->Open();
      this->StartGame();
      ASSERT_TRUE(this->Press("BTN_FireBall"));
      this->Frames(c.held_frames);
      // Read while the button is still down, because the release launches the ball.
      ASSERT_EQ(g.Power(), c.charge);
      ASSERT_TRUE(this->Release("BTN_FireBall"));
      // 85 for a charge of 15, so a bonus of 0 to 19 gives 85 to 142; 81 for 13.75, from 81.25.
      const int base = static_cast<int>(3 * c.charge + 40);
      const int p = g.BallAt(0)->Power;
      if (c.bonus) {
        EXPECT_GE(p, base);
        EXPECT_LE(p, base + 3 * 19);
        EXPECT_EQ((p - base) % 3, 0) << p;  // 3 x (15 + bonus) + 40
      } else {
        EXPECT_EQ(p, base);
      }
      powers.insert(p);
    }
    if (c.bonus) {
      EXPECT_GT(powers.size(), 1u) << "the bonus is drawn at a charge of exactly 15";
    }
  }
}

}  // namespace
