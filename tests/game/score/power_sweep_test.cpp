// Launches over the whole power range on the score board, with the bar wherever it happens
// to be: every ball falls back to the launcher or comes to rest in a cup, held by the
// catcher or stacked; none rests on a pin or on the bar, none leaves the board.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "game/data/game_session.h"
#include "game/score/score_board_layout.h"
#include "platform/core/random.h"
#include "platform/scene/scene.h"
#include "score_fixture.h"

namespace {

using pf::Vec3;

constexpr int kMinPower = 40;
constexpr int kMaxPower = 157;
constexpr float kStuckSeconds = 15;

enum class Outcome { Hole, Caught, Stacked, FellBack, Stuck, Escaped };

struct Launch {
  int power = 0;
  Outcome outcome = Outcome::Stuck;
  int hole = 0;
  Vec3 at{};
};

bool OnBoard(Vec3 p) { return p.x > 40 && p.x < 595 && p.y > 140 && p.y < 960 && std::abs(p.z - 4) < 11; }

class PowerSweep : public cptest::ScoreBallTest {
 protected:
  PowerSweep() {
    pf::Object& screen = *scene().create("Play_ScoreBall").get();
    refs = score_board::BuildPlayfield(screen);
  }

  // Launches `ball` from the launcher and follows it until it settles, falls back to the
  // launcher, leaves the board, or is still loose after kStuckSeconds.
  Launch Fire(Cs_ScoreBall& ball, int power) {
    refs.Wall_Down->set_shown(true);
    ball.ReadyFire();
    step_frames(1);
    ball.Ball_Fire(power);
    Launch l{.power = power};
    const float start = engine().time();
    bool left_lane = false;
    while (engine().time() - start < kStuckSeconds) {
      step_frames(1);
      const Vec3 p = Pos(ball);
      l.at = p;
      if (p.x < 540 && p.y < 610) left_lane = true;
      if (ball.IsWallDown == 99) {
        l.outcome = p.y > score_board::kRestHeight + 1 ? Outcome::Stacked : Outcome::Caught;
        return l;
      }
      if (ball.IsWallDown > 0) {
        l.outcome = Outcome::Hole;
        l.hole = ball.IsWallDown;
        return l;
      }
      if (!OnBoard(p)) {
        l.outcome = Outcome::Escaped;
        return l;
      }
      if (!left_lane && p.x > 540 && p.y < 248 && Body(ball).velocity().length() < 1) {
        l.outcome = Outcome::FellBack;
        return l;
      }
    }
    l.outcome = Outcome::Stuck;
    return l;
  }

  score_board::PlayfieldRefs refs;
};

std::string Describe(const Launch& l) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "power %d ended at (%.1f, %.1f, %.2f)", l.power, static_cast<double>(l.at.x),
                static_cast<double>(l.at.y), static_cast<double>(l.at.z));
  return buf;
}

// One ball at a time on an empty board, every power from the weakest to the strongest,
// three times over so the bar is met at different places. Prints where each power band
// lands, the table the hole scores are chosen from.
TEST_F(PowerSweep, EveryPowerFallsBackOrRestsInACup) {
  std::array<std::array<int, 18>, 12> table{};  // [band][hole 1..16, caught, back]
  for (int round = 0; round < 3; ++round)
    for (int power = kMinPower; power <= kMaxPower; ++power) {
      Cs_ScoreBall& ball = MakeBall("Ball_0", {score_board::StartX(0), 243, 4});
      const Launch l = Fire(ball, power);
      ASSERT_NE(l.outcome, Outcome::Stuck) << Describe(l);
      ASSERT_NE(l.outcome, Outcome::Escaped) << Describe(l);
      EXPECT_NE(l.outcome, Outcome::Stacked) << "alone on the board: " << Describe(l);
      if (power <= 55) {
        EXPECT_EQ(l.outcome, Outcome::FellBack) << Describe(l);
      }
      if (power >= 85) {
        EXPECT_NE(l.outcome, Outcome::FellBack) << Describe(l);
      }
      auto& row = table[static_cast<size_t>(std::min((power - kMinPower) / 10, 11))];
      if (l.outcome == Outcome::Hole) ++row[static_cast<size_t>(l.hole - 1)];
      if (l.outcome == Outcome::Caught) ++row[16];
      if (l.outcome == Outcome::FellBack) ++row[17];
      scene().destroy(ball.object().ref());
      step_frames(1 + power % 7);  // vary the bar's place at the next launch
    }
  std::cout << "power    |  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 | caught back\n";
  for (size_t b = 0; b < table.size(); ++b) {
    char label[16];
    std::snprintf(label, sizeof label, "%d-%d", kMinPower + 10 * static_cast<int>(b),
                  b == 11 ? kMaxPower : kMinPower + 10 * static_cast<int>(b) + 9);
    std::cout << label << std::string(9 - std::string(label).size(), ' ') << "|";
    for (int h = 0; h < 16; ++h) std::printf("%3d", table[b][static_cast<size_t>(h)]), std::fflush(stdout);
    std::printf(" | %6d %4d\n", table[b][16], table[b][17]);
    std::fflush(stdout);
  }
}

// Whole games: ten balls reset and rolled back, launched one after another at random
// powers, with the earlier balls resting in the cups, as the controller plays them.
TEST_F(PowerSweep, WholeGamesLeaveNoBallLooseOrLost) {
  pf::Random random(5);
  int launches = 0, counted = 0;
  for (int game = 0; game < 12; ++game) {
    std::array<Cs_ScoreBall*, score_board::kBalls> balls{};
    for (pf::Object* o : scene().objects())
      if (o->get<Cs_ScoreBall>()) scene().destroy(o->ref());
    Session(engine()).ScorePhase.Hold_Sw = {};
    for (int i = 0; i < score_board::kBalls; ++i)
      balls[i] = &MakeBall("Ball_" + std::to_string(i), {score_board::StartX(i), score_board::kStartRowY, 4});
    step_frames(1);
    rt().physics().set_gravity({0, -110, 0});
    refs.Wall_Down->set_shown(false);
    for (int i = 0; i < score_board::kBalls; ++i) balls[i]->ReSetBall(i);
    Session(engine()).ScorePhase.ChangePA("PA_WaitIniBall");
    ASSERT_TRUE(StepUntil(6, [this] { return Session(engine()).ScorePhase.Play_Pa == "PA_Play"; }))
        << "game " << game;
    step_seconds(1);
    int held = 0;
    for (int i = 0; i < score_board::kBalls; ++i) {
      Launch l;
      do {
        l = Fire(*balls[i], random.range(kMinPower, kMaxPower + 1));
        ++launches;
        ASSERT_NE(l.outcome, Outcome::Stuck) << "game " << game << ", ball " << i << ": " << Describe(l);
        ASSERT_NE(l.outcome, Outcome::Escaped) << "game " << game << ", ball " << i << ": " << Describe(l);
      } while (l.outcome == Outcome::FellBack);
      ++held;
      counted += l.outcome == Outcome::Hole && l.hole <= 10;
    }
    int tally = 0;
    for (int h : Session(engine()).ScorePhase.Hold_Sw) tally += h;
    EXPECT_LE(tally, held);
    for (int h = 10; h < 16; ++h) EXPECT_EQ(Session(engine()).ScorePhase.Hold_Sw[h], 0);
    for (Cs_ScoreBall* b : balls) EXPECT_GT(b->IsWallDown, 0);
  }
  EXPECT_GT(counted, 0);
  EXPECT_GE(launches, 120);
}

}  // namespace
