// One headless frame of the candy board mid-game, as the launch lab plays it: four physics
// steps with the balls' fixed-step hooks and contact rules, and the frame's other hooks.
// Bullet's own stepSimulation time is measured in the same frames, so the counters show
// what our side of the frame costs on top of it.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>

#include "game/candy/candy_board.h"
#include "game/candy/candy_board_layout.h"
#include "game/candy/cs_ball03.h"
#include "game/candy/cs_play_candy_ball.h"
#include "game/data/game_session.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/physics.h"
#include "platform/runtime/headless.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"

namespace {

// The candy board with sixteen balls, played the way the launch lab plays it: random powers
// over the whole range, the next ball readied once the last one has left the lane, a new
// game (fresh balls rolled back to the launcher) once all sixteen are out.
class CandyTable {
 public:
  CandyTable() : rt_(Options()), random_(5) {
    NewGameSession(rt_);
    candy_board::AddTemplates(rt_.templates());
    pf::Object& screen = *rt_.scene().create("Play_CandyBall").get();
    wall_down_ = candy_board::BuildPlayfield(screen).Wall_Down;
    NewGame();
  }

  void Frame() {
    if (!waiting_ && next_ < kBalls && Session(rt_.engine()).CandyPhase.Play_Pa == "PA_Play") {
      wall_down_->set_shown(true);
      balls_[next_]->Ball_Fire(random_.range(40, 158));
      ++next_;
      ++launches_;
      launched_at_ = Now();
      waiting_ = true;
      Session(rt_.engine()).CandyPhase.ChangePA("PA_WaitNext");
    }
    rt_.frame(pf::HeadlessRuntime::kFrameSeconds);
    if (!waiting_ || Now() <= launched_at_ + 1) return;
    const pf::Vec3 p = objects_[next_ - 1]->position();
    if (p.x > pinball::kLaneWallX && p.y < pinball::kFellBackBelowY) {
      --next_;
    } else if (next_ == kBalls) {
      if (balls_[kBalls - 1]->IsWallDown > 0 || Now() > launched_at_ + 15) NewGame();
      return;
    } else if (!(p.x < pinball::kLaneWallX && p.y < pinball::kLeftLaneBelowY) && Now() <= launched_at_ + 15) {
      return;
    }
    balls_[next_]->ReadyFire();
    Session(rt_.engine()).CandyPhase.ChangePA("PA_Play");
    waiting_ = false;
  }

  int launches() const { return launches_; }
  pf::HeadlessRuntime& rt() { return rt_; }

 private:
  static constexpr int kBalls = candy_board::kBalls;

  static pf::RuntimeOptions Options() {
    pf::RuntimeOptions o;
    o.in_memory_store = true;
    return o;
  }
  float Now() { return rt_.engine().time(); }

  void NewGame() {
    for (pf::ObjectRef& ref : objects_)
      if (ref) rt_.scene().destroy(ref);
    rt_.step_frames(1);
    for (int i = 0; i < kBalls; ++i) {
      objects_[i] = rt_.engine().spawn(candy_board::kBallTemplate,
                                       candy_board::StartSpot(i));
      objects_[i]->set_name("Ball_" + std::to_string(i));
      balls_[i] = objects_[i]->get<Cs_Ball03>();
    }
    Session(rt_.engine()).CandyPhase.Hold_Sw = {};
    Session(rt_.engine()).CandyPhase.ChangePA("PA_Init");
    rt_.step_frames(1);
    rt_.physics().set_gravity({0, -110, 0});
    wall_down_->set_shown(false);
    for (int i = 0; i < kBalls; ++i) balls_[i]->ReSetBall(i);
    next_ = 0;
    waiting_ = false;
  }

  pf::HeadlessRuntime rt_;
  pf::Random random_;
  pf::ObjectRef wall_down_;
  std::array<pf::ObjectRef, kBalls> objects_{};
  std::array<Cs_Ball03*, kBalls> balls_{};
  int next_ = 0;
  int launches_ = 0;
  bool waiting_ = false;
  float launched_at_ = 0;
};

void BM_CandyBoardFrame(benchmark::State& state) {
  pf::set_log_to_stderr(false);
  CandyTable table;
  // Into the second game, with balls resting in holes, one in flight and others queued.
  while (table.launches() < 24) table.Frame();
  pf::PhysicsWorld& physics = table.rt().physics();
  physics.set_measures_step_time(true);
  const double bullet0 = physics.stats().step_seconds;
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) table.Frame();
  const auto wall = std::chrono::steady_clock::now() - started;
  const double frames = static_cast<double>(state.iterations());
  const double bullet_us = (physics.stats().step_seconds - bullet0) * 1e6 / frames;
  const double frame_us = std::chrono::duration<double, std::micro>(wall).count() / frames;
  state.counters["bullet_us"] = bullet_us;
  state.counters["frame/bullet"] = frame_us / bullet_us;
  state.counters["launches"] = table.launches();
}
BENCHMARK(BM_CandyBoardFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
