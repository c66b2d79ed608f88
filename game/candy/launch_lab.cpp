#include "game/candy/launch_lab.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "game/candy/candy_board.h"
#include "game/candy/candy_board_layout.h"
#include "game/candy/cs_ball03.h"
#include "game/candy/cs_play_candy_ball.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/physics.h"
#include "platform/runtime/headless.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"

namespace {

constexpr int kBalls = 16;
constexpr int kMinPower = 40;
constexpr int kMaxPower = 157;
// A launch not at rest this long after it left the launcher is stuck.
constexpr float kStuckSeconds = 15;
constexpr float kRollbackSeconds = 8;
// The controller looks at the last ball only from this long after a launch.
constexpr float kWatchDelay = 1;
// A player holds the fire button a while before each launch.
constexpr float kMinCharge = 0.3f;
constexpr float kMaxCharge = 1.3f;

// What counts as still on the board.
bool OnBoard(pf::Vec3 p) { return p.x > 40 && p.x < 595 && p.y > 140 && p.y < 960; }

struct Flight {
  int ball = 0;
  size_t record = 0;  // index into the result
  float start = 0;
  bool left_lane = false;
  bool open = true;
};

// One board in its own headless runtime, playing games the way the candy controller
// does: reset and roll back, launch, watch the last ball, ready the next one.
class LabBoard {
 public:
  LabBoard(uint64_t seed, LaunchLabResult& result)
      : rt_(Options(seed)), random_(seed * 7919 + 17), result_(result) {
    candy_board::AddTemplates(rt_.templates());
    pf::Object& screen = *rt_.scene().create("Play_CandyBall").get();
    wall_down_ = candy_board::BuildPlayfield(screen).Wall_Down;
  }

  // Plays one game of sixteen balls.
  void PlayGame() {
    InitBalls();
    Restart();
    ++result_.games;
    int fire_inx = 0;
    float fire_at = Now() + Charge();
    float now_timer = 0;
    bool waiting = false;  // "PA_WaitNext"
    const float give_up = Now() + kBalls * 2 * kStuckSeconds;
    while ((fire_inx < kBalls || Open()) && Now() < give_up) {
      if (!waiting && fire_inx < kBalls && Cs_PlayCandyBall::Play_Pa == "PA_Play" && Now() >= fire_at) {
        Fire(fire_inx);
        now_timer = Now();
        waiting = true;
        Cs_PlayCandyBall::ChangePA("PA_WaitNext");
        ++fire_inx;
      }
      rt_.step_frames(1);
      Watch();
      if (waiting && Now() > now_timer + kWatchDelay) {
        Cs_Ball03& last = *balls_[fire_inx - 1];
        const pf::Vec3 p = last.object().position();
        Flight& f = FlightOf(fire_inx - 1);
        if (p.x > 540 && p.y < 248) {
          Close(f, LaunchOutcome::FellBack);
          --fire_inx;
          balls_[fire_inx]->ReadyFire();
          Cs_PlayCandyBall::ChangePA("PA_Play");
          waiting = false;
          fire_at = Now() + Charge();
        } else if (fire_inx <= 15 && p.x < 540 && p.y < 610) {
          balls_[fire_inx]->ReadyFire();
          Cs_PlayCandyBall::ChangePA("PA_Play");
          waiting = false;
          fire_at = Now() + Charge();
        } else if (!f.open && fire_inx <= 15) {
          // The last ball stuck or escaped where the controller cannot see it go: carry on.
          balls_[fire_inx]->ReadyFire();
          Cs_PlayCandyBall::ChangePA("PA_Play");
          waiting = false;
          fire_at = Now() + Charge();
        } else if (fire_inx == kBalls) {
          waiting = Open();
        }
      }
    }
  }

  bool Screenshot(const std::filesystem::path& file) { return rt_.screenshot(file); }
  double SimulatedSeconds() const {
    return static_cast<double>(rt_.physics_steps()) / pf::PhysicsWorld::kStepsPerSecond;
  }

 private:
  static pf::RuntimeOptions Options(uint64_t seed) {
    pf::RuntimeOptions o;
    o.seed = seed;
    o.in_memory_store = true;
    return o;
  }

  float Now() { return rt_.engine().time(); }
  float Charge() { return kMinCharge + (kMaxCharge - kMinCharge) * random_.unit(); }

  void InitBalls() {
    for (pf::ObjectRef& ref : objects_)
      if (ref) rt_.scene().destroy(ref);
    rt_.step_frames(1);
    for (int i = 0; i < kBalls; ++i) {
      objects_[i] = rt_.engine().spawn(candy_board::kBallTemplate,
                                             {candy_board::CupX(i + 1), candy_board::kStartRowY, candy_board::kBoardZ});
      objects_[i]->set_name("Ball_" + std::to_string(i));
      balls_[i] = objects_[i]->get<Cs_Ball03>();
      Cs_PlayCandyBall::Hold_Sw[i] = 0;
    }
    flights_.clear();
    Cs_PlayCandyBall::ChangePA("PA_Init");
    rt_.step_frames(1);
  }

  // A paid game start: the balls drop through the opened cups and roll to the launcher.
  void Restart() {
    rt_.physics().set_gravity({0, -110, 0});
    wall_down_->set_shown(false);
    for (int i = 0; i < kBalls; ++i) balls_[i]->ReSetBall(i);
    const float start = Now();
    while (Cs_PlayCandyBall::Play_Pa != "PA_Play" && Now() - start < kRollbackSeconds) rt_.step_frames(1);
    // Let the queue settle before judging it.
    rt_.step_seconds(2.5f);
    bool ok = Cs_PlayCandyBall::Play_Pa == "PA_Play";
    if (!ok) {
      // Counted as a failure; ready ball 0 by hand so the games go on.
      balls_[0]->ReadyFire();
      Cs_PlayCandyBall::ChangePA("PA_Play");
    }
    result_.slowest_rollback = std::max(result_.slowest_rollback, Now() - start - 2.5f);
    for (int i = 1; i < kBalls; ++i) {
      pf::RigidBody* body = objects_[i]->get<pf::RigidBody>();
      const pf::Vec3 p = objects_[i]->position();
      ok = ok && OnBoard(p) && p.y < 200 && body->velocity().length() < 1;
    }
    if (!ok) ++result_.failed_rollbacks;
  }

  void Fire(int i) {
    wall_down_->set_shown(true);
    const int power = random_.range(kMinPower, kMaxPower + 1);
    result_.launches.push_back({.power = power});
    flights_.push_back({.ball = i, .record = result_.launches.size() - 1, .start = Now()});
    balls_[i]->Ball_Fire(power);
  }

  Flight& FlightOf(int ball) {
    for (auto it = flights_.rbegin(); it != flights_.rend(); ++it)
      if (it->ball == ball) return *it;
    return flights_.back();
  }

  bool Open() const {
    return std::any_of(flights_.begin(), flights_.end(), [](const Flight& f) { return f.open; });
  }

  void Close(Flight& f, LaunchOutcome outcome, int hole = 0) {
    f.open = false;
    LaunchRecord& r = result_.launches[f.record];
    r.outcome = outcome;
    r.hole = hole;
    r.seconds = Now() - f.start;
    const pf::Vec3 p = balls_[f.ball]->object().position();
    r.x = p.x;
    r.y = p.y;
  }

  // Every frame: settle, stuck or escaped, and the ball's place against the plane.
  void Watch() {
    for (Flight& f : flights_) {
      if (!f.open) continue;
      Cs_Ball03& ball = *balls_[f.ball];
      const pf::Vec3 p = ball.object().position();
      result_.max_off_plane = std::max(result_.max_off_plane, std::abs(p.z - candy_board::kBoardZ));
      if (p.x < 540 && p.y < 610) f.left_lane = true;
      if (f.left_lane && p.x > 545 && p.y < 620) {
        ++result_.lane_reentries;
        f.left_lane = false;
      }
      if (ball.IsWallDown == Cs_Ball03::kStacked) {
        Close(f, LaunchOutcome::Stacked);
      } else if (ball.IsWallDown > 0) {
        Close(f, LaunchOutcome::Hole, ball.IsWallDown);
      } else if (!OnBoard(p) || std::abs(p.z - candy_board::kBoardZ) > candy_board::kBallRadius) {
        Close(f, LaunchOutcome::Escaped);
        ball.object().set_shown(false);
      } else if (Now() - f.start > kStuckSeconds) {
        Close(f, LaunchOutcome::Stuck);
      }
    }
  }

  pf::HeadlessRuntime rt_;
  pf::Random random_;
  LaunchLabResult& result_;
  pf::ObjectRef wall_down_;
  std::array<pf::ObjectRef, kBalls> objects_{};
  std::array<Cs_Ball03*, kBalls> balls_{};
  std::vector<Flight> flights_;
};

}  // namespace

namespace {

LaunchLabResult PlayBoard(const LaunchLabOptions& options, int b, size_t launches) {
  LaunchLabResult result;
  LabBoard board(options.first_seed + static_cast<uint64_t>(b), result);
  bool first = true;
  while (result.launches.size() < launches) {
    board.PlayGame();
    if (first && b == 0 && !options.picture.empty()) board.Screenshot(options.picture);
    first = false;
  }
  result.simulated_seconds = board.SimulatedSeconds();
  return result;
}

void Join(LaunchLabResult& all, const LaunchLabResult& one) {
  all.launches.insert(all.launches.end(), one.launches.begin(), one.launches.end());
  all.games += one.games;
  all.failed_rollbacks += one.failed_rollbacks;
  all.slowest_rollback = std::max(all.slowest_rollback, one.slowest_rollback);
  all.max_off_plane = std::max(all.max_off_plane, one.max_off_plane);
  all.lane_reentries += one.lane_reentries;
  all.simulated_seconds += one.simulated_seconds;
}

}  // namespace

// Each board is a runtime of its own; the one thing boards share is the candy phase board,
// which is per thread, so a thread plays one board at a time.
LaunchLabResult RunLaunches(const LaunchLabOptions& options) {
  const int boards = std::max(1, options.boards);
  const size_t per_board = static_cast<size_t>((std::max(0, options.launches) + boards - 1) / boards);
  int jobs = options.jobs > 0 ? options.jobs : static_cast<int>(std::thread::hardware_concurrency());
  jobs = std::clamp(jobs, 1, boards);

  std::vector<LaunchLabResult> results(static_cast<size_t>(boards));
  std::atomic<int> next{0};
  auto work = [&] {
    for (int b = next++; b < boards; b = next++) results[static_cast<size_t>(b)] = PlayBoard(options, b, per_board);
  };
  if (jobs == 1) {
    work();
  } else {
    std::vector<std::jthread> threads;
    for (int i = 0; i < jobs; ++i) threads.emplace_back(work);
  }
  LaunchLabResult all;
  for (const LaunchLabResult& r : results) Join(all, r);
  all.threads = jobs;
  return all;
}

int RunLaunchLab(const LaunchLabOptions& options) {
  std::ostream& out = options.out ? *options.out : std::cout;
  // Every ball logs its own reset and every phase change is logged: keep the table readable.
  pf::set_log_to_stderr(false);
  const auto started = std::chrono::steady_clock::now();
  LaunchLabResult result = RunLaunches(options);
  result.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  pf::set_log_to_stderr(true);
  PrintLaunchTable(result, out);
  int stuck = 0, escaped = 0;
  for (const LaunchRecord& r : result.launches) {
    stuck += r.outcome == LaunchOutcome::Stuck;
    escaped += r.outcome == LaunchOutcome::Escaped;
  }
  return stuck == 0 && escaped == 0 && result.failed_rollbacks == 0 ? 0 : 1;
}
