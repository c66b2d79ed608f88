// A seeded candy game of fixed length, hashed step by step against a value kept here. Runs
// compared within one process cannot see drift between builds (compiler, flags such as
// -ffp-contract, the Bullet package, an engine change that reorders work); this can.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "game/candy/candy_board.h"
#include "game/candy/candy_board_layout.h"
#include "game/candy/cs_ball03.h"
#include "game/candy/cs_play_candy_ball.h"
#include "game/data/game_session.h"
#include "platform/physics/physics.h"
#include "platform/scene/templates.h"
#include "support/game_boards.h"
#include "support/step_hash.h"

namespace {

using cptest::Fnv;
using cptest::Hex;

// Refresh only for a change meant to move the balls differently; see the failure message.
constexpr uint64_t kStoredHash = 0xf9b040133e2a25eaULL;

constexpr int kBalls = candy_board::kBalls;
constexpr int kFrames = 1500;  // 25 s of game time, 6,000 physics steps
// Launch powers in turn, over the whole range (the weakest fall back onto the launcher).
constexpr std::array<int, 12> kPowers = {40, 157, 85, 121, 100, 55, 140, 95, 130, 70, 110, 150};

// Every physics step (its hook runs just before the world steps): each ball's position and
// velocity, bit for bit.
class StepHasher : public pf::Component {
 public:
  explicit StepHasher(const std::array<pf::ObjectRef, kBalls>& balls) : balls_(balls) {}
  void on_fixed_step(float) override {
    for (const pf::ObjectRef& ref : balls_) {
      hash.add(ref->position());
      hash.add(ref->get<pf::RigidBody>()->velocity());
    }
    ++steps;
  }
  Fnv hash;
  int steps = 0;

 private:
  std::array<pf::ObjectRef, kBalls> balls_;
};

struct RunResult {
  uint64_t hash = 0;
  int steps = 0;
  int launches = 0;
  int at_rest = 0;
};

// The candy controller's way of playing, with fixed powers: reset and roll back, launch,
// ready the next ball once the last one has left the lane (or again when it fell back).
class StoredHashTest : public cptest::GameTest {
 protected:
  RunResult Play() {
    options().seed = 1;
    options().in_memory_store = true;
    candy_board::AddTemplates(rt().templates());
    pf::Object& screen = *scene().create("Play_CandyBall").get();
    const candy_board::PlayfieldRefs refs = candy_board::BuildPlayfield(screen);
    std::array<pf::ObjectRef, kBalls> objects{};
    std::array<Cs_Ball03*, kBalls> balls{};
    for (int i = 0; i < kBalls; ++i) {
      objects[i] = engine().spawn(candy_board::kBallTemplate, candy_board::StartSpot(i));
      objects[i]->set_name("Ball_" + std::to_string(i));
      balls[i] = objects[i]->get<Cs_Ball03>();
    }
    auto& hasher = scene().create("StepHasher").get()->add<StepHasher>(objects);
    Session(engine()).CandyPhase.ChangePA("PA_Init");
    step_frames(1);

    rt().physics().set_gravity({0, -110, 0});
    refs.Wall_Down->set_shown(false);
    for (int i = 0; i < kBalls; ++i) balls[i]->ReSetBall(i);

    RunResult r;
    int next = 0;
    bool waiting = false;
    float launched_at = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
      if (!waiting && next < kBalls && Session(engine()).CandyPhase.Play_Pa == "PA_Play") {
        refs.Wall_Down->set_shown(true);
        balls[next]->Ball_Fire(kPowers[static_cast<size_t>(r.launches) % kPowers.size()]);
        ++r.launches;
        ++next;
        launched_at = engine().time();
        waiting = true;
        Session(engine()).CandyPhase.ChangePA("PA_WaitNext");
      }
      step_frames(1);
      if (!waiting || engine().time() <= launched_at + 1) continue;
      const pf::Vec3 p = objects[next - 1]->position();
      if (p.x > pinball::kLaneWallX && p.y < pinball::kFellBackBelowY) {
        --next;
      } else if (!(next < kBalls && p.x < pinball::kLaneWallX && p.y < pinball::kLeftLaneBelowY)) {
        continue;
      }
      balls[next]->ReadyFire();
      Session(engine()).CandyPhase.ChangePA("PA_Play");
      waiting = false;
    }

    Fnv end = hasher.hash;
    for (const Cs_Ball03* b : balls) {
      end.add(static_cast<uint32_t>(b->IsWallDown));
      r.at_rest += b->IsWallDown > 0;
    }
    for (int32_t n : Session(engine()).CandyPhase.Hold_Sw) end.add(static_cast<uint32_t>(n));
    r.hash = end.value;
    r.steps = hasher.steps;
    return r;
  }
};

TEST_F(StoredHashTest, SeededCandyGameMatchesTheStoredHash) {
  const RunResult r = Play();
  // A run that hardly plays would hash little: make sure this one covers the board.
  EXPECT_EQ(r.steps, kFrames * 4 + 4);
  EXPECT_GE(r.launches, 8);
  EXPECT_GE(r.at_rest, 4);
  EXPECT_EQ(r.hash, kStoredHash)
      << "The seeded candy game no longer moves its balls bit for bit as before: hash " << Hex(r.hash)
      << ", stored " << Hex(kStoredHash) << ".\n"
      << "If a change to the physics, the board or the ball was meant to alter the simulation, put "
      << Hex(r.hash) << " in kStoredHash in tests/game/candy/stored_hash_test.cpp and say why in the "
      << "commit. Otherwise this build does not repeat the old results: look at compiler flags "
      << "(-ffp-contract=off), the Bullet package, and the order in which the engine does its work.";
}

}  // namespace
