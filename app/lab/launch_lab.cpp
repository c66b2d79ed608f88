#include "lab/launch_lab.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "game/data/game_session.h"
#include "game/data/status_names.h"
#include "game/pinball/board_table.h"
#include "game/pinball/pin_ball.h"
#include "game/screens/language_mar.h"
#include "game/screens/screen_change.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/physics.h"
#include "platform/runtime/headless.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/ui/ui_system.h"

namespace {

// A launch not at rest this long after it left the launcher is stuck.
constexpr float kStuckSeconds = 15;
// From the start button until ball 0 is on the launcher.
constexpr float kRollbackSeconds = 8;
// Then the queue settles at least this long, and is still within kSettleSeconds after that.
constexpr float kQueueSeconds = 2.5f;
constexpr float kSettleSeconds = 8;
// The longest press: past the cap of the charge, so the bonus range is covered too.
constexpr int kMaxHoldFrames = 70;
constexpr int kUnchargedShare = 8;
// A player waits a moment between launches.
constexpr float kMinPause = 0.2f;
constexpr float kMaxPause = 0.8f;
// Credit enough for any number of games.
constexpr int32_t kCredit = 1'000'000'000;

// What counts as still on the board.
bool OnBoard(pf::Vec3 p) { return p.x > 40 && p.x < 595 && p.y > 140 && p.y < 960; }


struct Flight {
  int ball = 0;
  size_t record = 0;  // index into the result
  float start = 0;
  bool left_lane = false;
  bool open = true;
};

// One game screen in its own headless runtime, played through its buttons; what the lab
// knows of the game is its entry in the games' table, the rules stay the controller's.
class LabBoard {
 public:
  LabBoard(const games::Game& game, uint64_t seed, float game_seconds, LaunchLabResult& result)
      : game_(game), rt_(Options(seed)), random_(seed * 7919 + 17), game_seconds_(game_seconds), result_(result) {
    NewGameSession(rt_);
    game_.add_templates(rt_.templates());
    // The screens' captions read the language table, as in the game.
    CreateLanguageMar(rt_.engine(), pf::Language::English, games::CaptionKeys());
    // The exit button needs a lobby to go to; the lab's has nothing on it.
    rt_.templates().add(std::string(kLobbyTemplate), [](pf::Engine&, pf::Object&) {});
    OpenScreen();
  }

  // Plays one game of all its balls, from the start button to the result dialog. Empty when
  // the game got there; otherwise what kept it from finishing (the board is fresh again).
  std::string PlayGame() {
    Session(rt_.engine()).GsData.MyCoins = kCredit;
    flights_.clear();
    ++result_.games;
    const float game_start = Now();
    if (std::string why = StartGame(); !why.empty()) return why;
    float fire_at = Now() + Pause();
    float last_progress = Now();
    int last_fire_inx = 0;
    for (;;) {
      const std::string& phase = game_.phase(Session(rt_.engine())).Play_Pa;
      if (phase == PhaseName::Over) break;
      if (Now() - game_start > game_seconds_) {
        // Whatever is still flying did not come to rest in time.
        for (Flight& f : flights_)
          if (f.open) Close(f, LaunchOutcome::Stuck);
        Restart();
        return Format("the game did not reach its result within %.0f s of game time (phase %s)", game_seconds_,
                      phase.c_str());
      }
      if (phase == PhaseName::Play && Now() >= fire_at) {
        Launch();
        fire_at = Now() + Pause();
        last_progress = Now();
      } else {
        Frame();
      }
      const int fire_inx = game_.fire_index(*screen_);
      if (fire_inx < last_fire_inx) CloseFellBack(fire_inx);
      if (fire_inx != last_fire_inx || phase != PhaseName::WaitNext) last_progress = Now();
      last_fire_inx = fire_inx;
      // A ball the controller waits for but that will never come to rest: give the game up.
      if (Now() - last_progress > kStuckSeconds + 1 && !Open()) {
        Restart();
        return "a ball the game waits for never came to rest";
      }
    }
    Click("Btn_OK");
    Click("BTN_OK");
    return {};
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
  float Pause() { return kMinPause + (kMaxPause - kMinPause) * random_.unit(); }
  PinBall* BallAt(int i) const { return game_.ball_at(*screen_, i); }

  static std::string Format(const char* fmt, float seconds, const char* text = "") {
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, static_cast<double>(seconds), text);
    return buf;
  }

  void OpenScreen() {
    screen_ = rt_.engine().spawn(game_.template_path);
    Frame();
  }
  // Leaves for the lobby and comes back: all fresh balls.
  void Restart() {
    Click("BTN_Exit");
    if (pf::Object* lobby = rt_.scene().find("MyLobby")) rt_.scene().destroy(*lobby);
    OpenScreen();
  }

  void Click(const char* control) {
    if (pf::Object* o = rt_.ui().find_control(control); o && o->shown()) rt_.click(control);
  }

  // Every ball but ball 0 is still, down in the channel.
  bool QueueStill() {
    for (int i = 1; i < game_.balls; ++i) {
      const PinBall* b = BallAt(i);
      if (!b) return false;
      const pf::Vec3 p = b->object().position();
      const pf::RigidBody* body = b->object().template get<pf::RigidBody>();
      if (!OnBoard(p) || p.y >= 200 || !body || body->velocity().length() >= 1) return false;
    }
    return true;
  }

  // The start button, then the balls roll back until ball 0 is on the launcher and the
  // others have queued up in the channel. Empty when they did; otherwise what went wrong.
  std::string StartGame() {
    Click("BTN_StartGame");
    const float start = Now();
    while (game_.phase(Session(rt_.engine())).Play_Pa != PhaseName::Play && Now() - start < kRollbackSeconds)
      Frame();
    const float ready = Now();
    result_.slowest_rollback = std::max(result_.slowest_rollback, ready - start);
    // Let the queue settle before judging it: the score game's ten balls roll further to
    // the end of the channel than the candy game's sixteen, so some need longer.
    rt_.step_seconds(kQueueSeconds);
    Watch();
    while (!QueueStill() && Now() - ready < kQueueSeconds + kSettleSeconds) Frame();
    std::string why;
    if (game_.phase(Session(rt_.engine())).Play_Pa != PhaseName::Play)
      why = Format("ball 0 did not reach the launcher within %.0f s of the start button", kRollbackSeconds);
    else if (!QueueStill())
      why = Format("the other balls were not queued still in the channel within %.1f s", kQueueSeconds + kSettleSeconds);
    if (!why.empty()) {
      ++result_.failed_rollbacks;
      Restart();
    }
    return why;
  }

  // A press of a random length on the fire button; no press at all (a click within one
  // frame) launches with no charge.
  void Launch() {
    const int ball = game_.fire_index(*screen_);
    // About one launch in nine comes with no charge at all.
    const int hold = std::max(0, random_.range(-kUnchargedShare, kMaxHoldFrames + 1));
    pf::Object* fire = rt_.ui().find_control("BTN_FireBall");
    const pf::Vec2 at = rt_.ui().control_center(*fire);
    rt_.post_pointer({pf::PointerAction::Move, at});
    rt_.post_pointer({pf::PointerAction::Down, at});
    if (hold == 0) rt_.post_pointer({pf::PointerAction::Up, at});
    Frame();
    if (hold > 0) {
      for (int i = 0; i < hold; ++i) Frame();
      rt_.post_pointer({pf::PointerAction::Move, at});
      rt_.post_pointer({pf::PointerAction::Up, at});
      Frame();
    }
    if (game_.fire_index(*screen_) != ball + 1) return;  // the controller did not launch
    result_.launches.push_back({.power = BallAt(ball)->Power});
    flights_.push_back({.ball = ball, .record = result_.launches.size() - 1, .start = Now()});
  }

  void Frame() {
    rt_.step_frames(1);
    Watch();
  }

  Flight* FlightOf(int ball) {
    for (auto it = flights_.rbegin(); it != flights_.rend(); ++it)
      if (it->ball == ball) return &*it;
    return nullptr;
  }

  // The controller took the ball back onto the launcher.
  void CloseFellBack(int ball) {
    if (Flight* f = FlightOf(ball); f && f->open) Close(*f, LaunchOutcome::FellBack);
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
    const pf::Vec3 p = BallAt(f.ball)->object().position();
    r.x = p.x;
    r.y = p.y;
  }

  // Every frame: settle, stuck or escaped, and the ball's place against the plane.
  void Watch() {
    if (!screen_) return;
    for (Flight& f : flights_) {
      if (!f.open) continue;
      const PinBall* ball = BallAt(f.ball);
      if (!ball) continue;
      const pf::Vec3 p = ball->object().position();
      result_.max_off_plane = std::max(result_.max_off_plane, std::abs(p.z - pinball::kBoardZ));
      if (p.x < pinball::kLaneWallX && p.y < pinball::kLeftLaneBelowY) f.left_lane = true;
      if (f.left_lane && p.x > 545 && p.y < 620) {
        ++result_.lane_reentries;
        f.left_lane = false;
      }
      if (ball->IsWallDown == PinBall::kStacked) {
        // 99 is a ball stacked on another or one a catcher holds; the catcher puts its
        // ball at the rest height, where a ball stacked on a resting one can never be.
        const bool caught = game_.catchers && std::abs(p.y - game_.rest_height) < 0.5f;
        Close(f, caught ? LaunchOutcome::Caught : LaunchOutcome::Stacked);
      } else if (ball->IsWallDown > 0) {
        Close(f, LaunchOutcome::Hole, ball->IsWallDown);
      } else if (!OnBoard(p) || std::abs(p.z - pinball::kBoardZ) > pinball::kBallRadius) {
        Close(f, LaunchOutcome::Escaped);
      } else if (Now() - f.start > kStuckSeconds) {
        Close(f, LaunchOutcome::Stuck);
      }
    }
  }

  const games::Game& game_;
  pf::HeadlessRuntime rt_;
  pf::Random random_;
  float game_seconds_;
  LaunchLabResult& result_;
  pf::ObjectRef screen_;
  std::vector<Flight> flights_;
};

}  // namespace

namespace {

LaunchLabResult PlayBoard(const LaunchLabOptions& options, int b, size_t launches) {
  LaunchLabResult result;
  const uint64_t seed = options.first_seed + static_cast<uint64_t>(b);
  LabBoard board(*options.board, seed, options.game_seconds, result);
  bool first = true;
  int unfinished = 0;
  while (result.launches.size() < launches) {
    std::string why = board.PlayGame();
    if (first && b == 0 && !options.picture.empty()) result.picture_written = board.Screenshot(options.picture);
    first = false;
    unfinished = why.empty() ? 0 : unfinished + 1;
    if (unfinished >= kGamesBeforeGivingUp) {
      // Another try would go the same way: the run fails instead of going round for ever.
      result.given_up.push_back({.board = b, .seed = seed, .why = std::move(why)});
      break;
    }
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
  all.picture_written = all.picture_written || one.picture_written;
  all.given_up.insert(all.given_up.end(), one.given_up.begin(), one.given_up.end());
}

}  // namespace

// Each board is a runtime of its own with its own game session, so boards never see each
// other whichever thread plays them.
LaunchLabResult RunLaunches(const LaunchLabOptions& options) {
  int jobs = options.jobs > 0 ? options.jobs : static_cast<int>(std::thread::hardware_concurrency());
  jobs = std::max(1, jobs);
  const int boards = options.boards > 0 ? options.boards : jobs;
  const size_t per_board = static_cast<size_t>((std::max(0, options.launches) + boards - 1) / boards);
  jobs = std::min(jobs, boards);

  using Clock = std::chrono::steady_clock;
  std::vector<LaunchLabResult> results(static_cast<size_t>(boards));
  std::vector<Clock::time_point> done(static_cast<size_t>(jobs));
  std::atomic<int> next{0};
  auto work = [&](int thread) {
    for (int b = next++; b < boards; b = next++)
      results[static_cast<size_t>(b)] = PlayBoard(options, b, per_board);
    done[static_cast<size_t>(thread)] = Clock::now();
  };
  if (jobs == 1) {
    work(0);
  } else {
    std::vector<std::jthread> threads;
    for (int i = 0; i < jobs; ++i) threads.emplace_back(work, i);
  }
  LaunchLabResult all;
  all.board = options.board;
  for (const LaunchLabResult& r : results) Join(all, r);
  all.threads = jobs;
  const Clock::time_point last = *std::max_element(done.begin(), done.end());
  for (const Clock::time_point t : done) all.idle_seconds += std::chrono::duration<double>(last - t).count();
  return all;
}

int RunLaunchLab(const LaunchLabOptions& options) {
  std::ostream& out = options.out ? *options.out : std::cout;
  const auto started = std::chrono::steady_clock::now();
  LaunchLabResult result = RunLaunches(options);
  result.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // The picture's failure was logged where it happened; its path is only printed once written.
  if (result.picture_written) out << "picture: " << options.picture.string() << "\n";
  PrintLaunchTable(result, out);
  int stuck = 0, escaped = 0;
  for (const LaunchRecord& r : result.launches) {
    stuck += r.outcome == LaunchOutcome::Stuck;
    escaped += r.outcome == LaunchOutcome::Escaped;
  }
  const bool picture_ok = options.picture.empty() || result.picture_written;
  return stuck == 0 && escaped == 0 && result.failed_rollbacks == 0 && result.given_up.empty() && picture_ok ? 0 : 1;
}
