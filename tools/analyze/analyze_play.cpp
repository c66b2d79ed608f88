// Playing the games: one fresh runtime per game, the self-playing player at the controls,
// and a watcher that notes each press of the fire button and where its ball came to rest.
#include <algorithm>
#include <cmath>
#include <optional>
#include <thread>

#include "analyze/analyze.h"
#include "game/data/game_session.h"
#include "game/pinball/pin_ball.h"
#include "game_setup.h"
#include "options.h"
#include "platform/runtime/headless.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui_system.h"

namespace analyze {

const char* landing_name(Landing landing) {
  switch (landing) {
    case Landing::Hole: return "hole";
    case Landing::Held: return "held";
    case Landing::FellBack: return "fell_back";
    case Landing::Unsettled: return "unsettled";
  }
  return "unsettled";
}

namespace {

struct Flight {
  size_t record = 0;
  pf::ObjectRef ball;
  // The ball's component, found once: components live as long as their object.
  const PinBall* rules = nullptr;
  bool open = true;
};

// Watches one game from outside: it reads the phase board, the credit, the fire index and
// the balls' rest state, and never changes anything.
class Watcher {
 public:
  Watcher(pf::HeadlessRuntime& rt, app::AutoGame game) : rt_(rt), game_(game) {}

  // Every pointer event the player sends passes here on its way to the runtime.
  void Pointer(const pf::PointerEvent& e) {
    if (e.action == pf::PointerAction::Down) {
      fire_down_ = OnFireButton(e.canvas);
      down_at_ = Now();
    } else if (e.action == pf::PointerAction::Up && fire_down_) {
      fire_down_ = false;
      release_ = Release{static_cast<float>(Now() - down_at_), FireIndex(), false};
    }
    rt_.post_pointer(e);
  }

  // After each frame.
  void Frame() {
    GameSession& s = Session(rt_.engine());
    if (s.GsData.MyCoins < coins_) paid_at_ = Now();
    coins_ = s.GsData.MyCoins;
    const int fire_inx = FireIndex();
    if (release_ && !release_->posted_frame_over) {
      // Posted during this frame; the runtime delivers it at the start of the next.
      release_->posted_frame_over = true;
    } else if (release_) {
      // The release was delivered in this frame; the click launched only if the index moved.
      if (fire_inx == release_->fire_inx + 1) Launched(release_->fire_inx, release_->hold);
      release_.reset();
    } else if (fire_inx >= 0 && fire_inx < last_fire_inx_) {
      // The controller took the last ball back onto the launcher.
      for (auto it = flights_.rbegin(); it != flights_.rend(); ++it)
        if (it->open) {
          it->open = false;
          launches_[it->record].landing = Landing::FellBack;
          break;
        }
    }
    if (fire_inx >= 0) last_fire_inx_ = fire_inx;
    for (Flight& f : flights_) {
      if (!f.open) continue;
      const PinBall* ball = f.ball.get() ? f.rules : nullptr;
      if (!ball || ball->IsWallDown <= 0) continue;
      f.open = false;
      LaunchRecord& r = launches_[f.record];
      if (ball->IsWallDown <= kHoles) {
        r.landing = Landing::Hole;
        r.hole = ball->IsWallDown;
      } else {
        r.landing = Landing::Held;
      }
    }
  }

  // When the result is on screen: where every ball rests.
  void Finish(GameRecord& g) {
    g.game_seconds = paid_at_ >= 0 ? Now() - paid_at_ : 0;
    const int balls = game_->balls;
    for (int i = 0; i < balls; ++i) {
      const pf::Object* o = rt_.scene().find("Ball_" + std::to_string(i));
      const PinBall* ball = o ? o->get<PinBall>() : nullptr;
      if (!ball || ball->IsWallDown <= 0) continue;
      if (ball->IsWallDown <= kHoles)
        ++g.balls[static_cast<size_t>(ball->IsWallDown - 1)];
      else
        ++g.held;
    }
    g.launches = std::move(launches_);
  }

 private:
  struct Release {
    float hold;
    int fire_inx;
    bool posted_frame_over;
  };

  double Now() const { return rt_.engine().clock.time; }

  bool OnFireButton(pf::Vec2 at) {
    const pf::Object* fire = rt_.ui().find_control("BTN_FireBall");
    if (!fire || !fire->shown()) return false;
    const pf::Vec2 c = rt_.ui().control_center(*fire);
    return std::abs(c.x - at.x) < 0.5f && std::abs(c.y - at.y) < 0.5f;
  }

  // The game screen's next ball to launch; -1 while no game screen is up.
  int FireIndex() {
    pf::Object* o = screen_.get();
    if (!o || o->destroy_pending()) {
      screen_ = {};
      for (pf::Object* each : rt_.scene().objects()) {
        if (each->destroy_pending()) continue;
        if (game_->is_screen(*each)) {
          screen_ = each->ref();
          break;
        }
      }
      o = screen_.get();
      if (!o) return -1;
    }
    return game_->fire_index(*o);
  }

  void Launched(int ball, float hold) {
    LaunchRecord r;
    r.ball = ball;
    r.hold_seconds = hold;
    pf::Object* o = rt_.scene().find("Ball_" + std::to_string(ball));
    if (const PinBall* b = o ? o->get<PinBall>() : nullptr) r.power = b->Power;
    launches_.push_back(r);
    flights_.push_back({launches_.size() - 1, o ? o->ref() : pf::ObjectRef{}, o ? o->get<PinBall>() : nullptr});
  }

  pf::HeadlessRuntime& rt_;
  app::AutoGame game_;
  pf::ObjectRef screen_;
  bool fire_down_ = false;
  double down_at_ = 0;
  std::optional<Release> release_;
  int last_fire_inx_ = 0;
  int coins_ = 0;
  double paid_at_ = -1;
  std::vector<LaunchRecord> launches_;
  std::vector<Flight> flights_;
};

}  // namespace

GameRecord PlayGame(app::AutoGame game, uint64_t seed, const HoldModel& holds, const std::atomic<bool>* stop) {
  GameRecord g;
  g.seed = seed;
  pf::RuntimeOptions r;
  r.seed = seed;
  r.in_memory_store = true;
  pf::HeadlessRuntime rt(r);
  app::register_templates(rt);
  app::Options o;
  o.seed = seed;
  o.ads = "fill";
  app::start_game(rt, o, true);

  Watcher watcher(rt, game);
  app::AutoplaySetup setup;
  setup.game = game;
  setup.games = 1;
  setup.seed = seed;
  setup.hold_seconds = [holds](pf::Random& hands) { return holds.Draw(hands); };
  pf::Object& holder = *rt.scene().create("AutoPlayer").get();
  holder.set_keeps_across_screens(true);
  auto& player =
      holder.add<app::AutoPlayer>(setup, [&watcher](const pf::PointerEvent& e) { watcher.Pointer(e); });
  std::optional<app::GameResult> result;
  player.on_result = [&](const app::GameResult& res) {
    if (!result) result = res;
  };
  while (!result && !player.finished() && rt.engine().clock.time < kRunSecondsLimit) {
    if (stop && stop->load(std::memory_order_relaxed)) return g;
    rt.frame(pf::HeadlessRuntime::kFrameSeconds);
    watcher.Frame();
  }
  g.played = true;
  if (!result) {
    g.why = !player.failure().empty() ? player.failure()
                                      : "no result within " + std::to_string(static_cast<int>(kRunSecondsLimit)) +
                                            " s of game time";
    return g;
  }
  g.ended = true;
  g.result = result->filled_or_score;
  g.band = RowOf(game, g.result);
  g.candies = result->candies_won;
  watcher.Finish(g);
  return g;
}

std::vector<GameRecord> PlayGames(const RunOptions& options) {
  const int games = std::max(0, options.games);
  std::vector<GameRecord> records(static_cast<size_t>(games));
  for (int i = 0; i < games; ++i) records[static_cast<size_t>(i)].seed = options.first_seed + static_cast<uint64_t>(i);
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i = next++; i < games; i = next++) {
      if (options.stop && options.stop->load()) return;
      records[static_cast<size_t>(i)] =
          PlayGame(options.game, options.first_seed + static_cast<uint64_t>(i), options.holds, options.stop);
      if (options.done && records[static_cast<size_t>(i)].played) ++*options.done;
    }
  };
  const int jobs = std::clamp(options.jobs, 1, std::max(1, games));
  if (jobs == 1) {
    work();
  } else {
    std::vector<std::jthread> threads;
    for (int t = 0; t < jobs; ++t) threads.emplace_back(work);
  }
  return records;
}

}  // namespace analyze
