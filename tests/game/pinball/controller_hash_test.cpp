// Each game played through its screen's controls on a seeded runtime, hashed step by step
// against a value kept here: the controller, its balls and its board together, so drift in
// the controllers' way of playing shows as well as drift in the physics.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "game/candy/candy_game_fixture.h"
#include "game/score/score_game_fixture.h"
#include "platform/physics/physics.h"
#include "support/step_hash.h"

namespace {

using cptest::Fnv;
using cptest::Hex;

// Refresh only for a change meant to move the balls differently; see the failure message.
struct CandyHash {
  using Screen = cptest::CandyScreen;
  static constexpr uint64_t kStored = 0x4d7f08a7846a4d50ULL;
};
struct ScoreHash {
  using Screen = cptest::ScoreScreen;
  static constexpr uint64_t kStored = 0x11a8ce94475205cdULL;
};

constexpr int kFrames = 1800;  // 30 s of game time
// Frames the fire button is held for, in turn: from a bare tap to past the bonus charge.
constexpr std::array<int, 9> kHolds = {58, 4, 30, 11, 45, 20, 70, 8, 38};

// Every physics step (its hook runs just before the world steps): each ball's position and
// velocity, bit for bit.
template <class Controller>
class StepHasher : public pf::Component {
 public:
  explicit StepHasher(const Controller& game) : game_(game) {}
  void on_fixed_step(float) override {
    for (int i = 0; i < Controller::kBalls; ++i) {
      const auto* ball = game_.BallAt(i);
      if (!ball) continue;
      hash.add(ball->object().position());
      hash.add(ball->object().template get<pf::RigidBody>()->velocity());
    }
    ++steps;
  }
  Fnv hash;
  int steps = 0;

 private:
  const Controller& game_;
};

template <class Case>
class ControllerHash : public cptest::GameScreenTest<typename Case::Screen> {};

struct CaseName {
  template <class Case>
  static std::string GetName(int) {
    return std::string(games::Find(Case::Screen::kName)->root);
  }
};

using Cases = ::testing::Types<CandyHash, ScoreHash>;
TYPED_TEST_SUITE(ControllerHash, Cases, CaseName);

TYPED_TEST(ControllerHash, SeededGameThroughTheControllerMatchesTheStoredHash) {
  using Game = typename TypeParam::Screen::Controller;
  this->restart();
  this->options().seed = 1;
  this->AddTemplates();
  Game& game = this->Open();
  auto& hasher = this->scene().create("StepHasher").get()->template add<StepHasher<Game>>(game);
  this->StartGame();

  int launches = 0;
  const float end = this->engine().time() + kFrames * pf::HeadlessRuntime::kFrameSeconds;
  while (this->engine().time() < end && this->Phase() != "PA_Over") {
    if (this->Phase() == "PA_Play") {
      this->HoldFire(kHolds[static_cast<size_t>(launches) % kHolds.size()]);
      ++launches;
    } else {
      this->Frames(1);
    }
  }

  Fnv h = hasher.hash;
  int at_rest = 0;
  for (int i = 0; i < Game::kBalls; ++i) {
    ASSERT_NE(game.BallAt(i), nullptr) << i;
    h.add(static_cast<uint32_t>(game.BallAt(i)->IsWallDown));
    at_rest += game.BallAt(i)->IsWallDown > 0;
  }
  for (int32_t n : this->Board().Hold_Sw) h.add(static_cast<uint32_t>(n));
  for (char c : this->Phase()) h.add(static_cast<uint32_t>(c));

  // A run that hardly plays would hash little: make sure this one covers the board.
  EXPECT_GE(hasher.steps, kFrames * 2);
  EXPECT_GE(launches, 6);
  EXPECT_GE(at_rest, 3);
  EXPECT_EQ(h.value, TypeParam::kStored)
      << "The seeded " << games::Find(TypeParam::Screen::kName)->root << " game no longer moves its balls bit for bit as before: hash "
      << Hex(h.value) << ", stored " << Hex(TypeParam::kStored) << ".\n"
      << "If a change to the physics, the board, the ball or the controller was meant to alter the simulation, "
      << "put " << Hex(h.value) << " in its kStored in tests/game/pinball/controller_hash_test.cpp and say why in "
      << "the commit. Otherwise this build does not repeat the old results: look at compiler flags "
      << "(-ffp-contract=off), the Bullet package, and the order in which the engine does its work.";
}

}  // namespace
