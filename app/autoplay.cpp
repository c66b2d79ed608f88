#include "autoplay.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "game/data/game_session.h"
#include "game/data/status_names.h"
#include "game/screens/my_lobby.h"
#include "game/screens/screen_change.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/ui/ui_system.h"

namespace app {

namespace {
// A person's pace between two touches, and how long they hold the fire button.
constexpr float kPauseSeconds = 0.35f;
constexpr float kShortestHold = 0.15f;
constexpr float kLongestHold = 1.3f;
constexpr int kGameCost = Credits::GameCost;
// A rewarded video runs for a few seconds before it pays.
constexpr float kVideoWaitSeconds = 7.0f;
// Far outside the canvas: a pointer here is over no control.
constexpr pf::Vec2 kNowhere{-10000, -10000};

}  // namespace

std::optional<AutoGame> parse_auto_game(std::string_view name) {
  if (const games::Game* g = games::Find(name)) return g;
  return std::nullopt;
}

std::string_view auto_game_name(AutoGame game) { return game->name; }

std::string result_line(AutoGame game, const GameResult& r) {
  return "game " + std::to_string(r.number) + ": " + std::string(game->name) + ", " + std::string(game->result_before) +
         std::to_string(r.filled_or_score) + std::string(game->result_after) + ", " + std::to_string(r.candies_won) +
         " candies won, credit " + std::to_string(r.credit_after);
}

AutoPlayer::AutoPlayer(AutoplaySetup setup, PostPointer post)
    : setup_(setup), post_(std::move(post)), hands_(setup.seed ^ 0xa070'91a7'0000'0001ULL) {}

bool AutoPlayer::Shown(std::string_view control) const {
  const pf::Object* o = engine().ui->find_control(control);
  return o && o->shown() && !o->destroy_pending();
}

bool AutoPlayer::Click(std::string_view control, float hold_seconds) {
  pf::Object* o = engine().ui->find_control(control);
  if (!o || !o->shown()) return false;
  const pf::Vec2 at = engine().ui->control_center(*o);
  post_({pf::PointerAction::Move, at});
  post_({pf::PointerAction::Down, at});
  pf::log_info("autoplay: touches " + std::string(control));
  held_ = std::string(control);
  release_at_ = engine().clock.time + hold_seconds;
  return true;
}

void AutoPlayer::Finish() {
  finished_ = true;
  // In the window the run ends with the last game; headless the loop sees finished().
  if (engine().device) engine().device->request_quit();
}

void AutoPlayer::Fail(std::string why) {
  failure_ = std::move(why);
  pf::log_error("autoplay: " + failure_);
  Finish();
}

void AutoPlayer::Progress() { progress_at_ = engine().clock.time; }

// The screen found last stays until it is being destroyed: a screen change builds the new
// screen and destroys the old one at once, so only then is every object looked through.
void AutoPlayer::FindScreen() {
  if (const pf::Object* o = screen_.get(); o && !o->destroy_pending()) return;
  screen_ = {};
  lobby_ = nullptr;
  game_ = nullptr;
  // The first of each kind in creation order, the lobby before the game screens, and
  // those in the order of the games' table.
  const std::span<const games::Game> all = games::All();
  pf::Object* lobby = nullptr;
  std::vector<pf::Object*> screens(all.size(), nullptr);
  for (pf::Object* o : engine().scene->objects()) {
    if (o->destroy_pending()) continue;
    if (!lobby && o->get<MyLobby>()) lobby = o;
    for (size_t i = 0; i < all.size(); ++i)
      if (!screens[i] && all[i].is_screen(*o)) screens[i] = o;
  }
  if (lobby) {
    screen_ = lobby->ref();
    lobby_ = lobby->get<MyLobby>();
    return;
  }
  for (size_t i = 0; i < all.size(); ++i)
    if (screens[i]) {
      screen_ = screens[i]->ref();
      game_ = &all[i];
      return;
    }
}

bool AutoPlayer::ResultOnScreen() {
  if (!result_taken_) return false;
  FindScreen();
  return game_ == setup_.game && game_->phase(Session(engine())).Play_Pa == PhaseName::Over;
}

void AutoPlayer::on_update(float) {
  if (finished_) return;
  const double now = engine().clock.time;
  if (Session(engine()).GsData.MyCoins != credit_seen_) {
    if (Session(engine()).GsData.MyCoins > credit_seen_) coins_tries_ = 0;
    credit_seen_ = Session(engine()).GsData.MyCoins;
    Progress();
  }
  if (!held_.empty()) {
    if (now < release_at_) return;
    // Released over the control (a click), wherever it is now.
    pf::Object* o = engine().ui->find_control(held_);
    const pf::Vec2 at = o && o->shown() ? engine().ui->control_center(*o) : kNowhere;
    post_({pf::PointerAction::Move, at});
    post_({pf::PointerAction::Up, at});
    held_.clear();
    // A wait asked for with the touch (a video playing) outlasts the pause between touches.
    next_action_at_ = std::max(next_action_at_, now + kPauseSeconds);
    return;
  }
  if (now < next_action_at_) return;
  if (game_started_at_ >= 0 && now - game_started_at_ > setup_.game_seconds_limit) {
    Fail("game " + std::to_string(results_.size() + 1) + " did not end within " +
         std::to_string(static_cast<int>(setup_.game_seconds_limit)) + " s");
    return;
  }
  if (game_started_at_ < 0 && now - progress_at_ > setup_.idle_seconds_limit) {
    Fail("nothing moved on for " + std::to_string(static_cast<int>(setup_.idle_seconds_limit)) + " s on the " +
         std::string(ScreenName()) + " screen");
    return;
  }

  // A message on screen comes first: the free-coins offer is taken, anything else read and
  // closed (the candy game's result is taken down as it is closed).
  FindScreen();
  if (Shown("Tip")) {
    if (game_ && game_->phase(Session(engine())).Play_Pa == PhaseName::Over)
      TakeResult(games::ResultOf(*game_, *screen_.get()));
    if (Shown("Btn_GO")) {
      Click("Btn_GO");
      return;
    }
    if (Shown("Btn_OK")) {
      Click("Btn_OK");
      return;
    }
  }
  if (lobby_) {
    PlayLobby();
    return;
  }
  if (game_) PlayGame(game_->phase(Session(engine())).Play_Pa, games::ResultOf(*game_, *screen_.get()));
}

std::string_view AutoPlayer::ScreenName() {
  FindScreen();
  if (lobby_) return "lobby";
  if (game_) return game_->name;
  return "start-up";
}

void AutoPlayer::PlayLobby() {
  if (static_cast<int>(results_.size()) >= setup_.games) {
    Finish();
    return;
  }
  if (Session(engine()).GsData.MyCoins <= kGameCost) {
    if (coins_tries_ >= setup_.free_coins_tries) {
      Fail("credit " + std::to_string(Session(engine()).GsData.MyCoins) +
           " is too low for a game and no rewarded video could be had (" + std::to_string(coins_tries_) +
           " free-coins offers in a row paid nothing)");
      return;
    }
    ++coins_tries_;
    Click("BTN_FreeCoins");
    next_action_at_ = engine().clock.time + kVideoWaitSeconds;  // the video plays first
    return;
  }
  Click(setup_.game->lobby_button);
}

void AutoPlayer::PlayGame(const std::string& phase, int result) {
  // Between the start button and the first ball on the launcher the phase is still
  // "PA_Init", with the start button gone.
  if (phase == PhaseName::Init && Shown("BTN_StartGame")) {
    if (static_cast<int>(results_.size()) >= setup_.games) {
      Finish();
      return;
    }
    // Out of credit: back to the lobby for free coins.
    if (Session(engine()).GsData.MyCoins <= kGameCost) {
      Click("BTN_Exit");
      return;
    }
    candy_at_start_ = Session(engine()).GsData.MyCandy;
    result_taken_ = false;
    game_started_at_ = engine().clock.time;
    Progress();
    Click("BTN_StartGame");
    return;
  }
  if (phase == PhaseName::Play && Shown("BTN_FireBall")) {
    Click("BTN_FireBall", setup_.hold_seconds ? setup_.hold_seconds(hands_)
                                              : kShortestHold + hands_.unit() * (kLongestHold - kShortestHold));
    return;
  }
  if (phase == PhaseName::Over && Shown("BTN_OK")) {
    TakeResult(result);
    Click("BTN_OK");
  }
}

void AutoPlayer::TakeResult(int filled_or_score) {
  if (result_taken_) return;
  GameResult r;
  r.number = static_cast<int>(results_.size()) + 1;
  r.filled_or_score = filled_or_score;
  r.candies_won = Session(engine()).GsData.MyCandy - candy_at_start_;
  r.credit_after = Session(engine()).GsData.MyCoins;
  results_.push_back(r);
  result_taken_ = true;
  game_started_at_ = -1;
  Progress();
  if (on_result) on_result(r);
}

AutoPlayer& AddAutoPlayer(pf::Runtime& rt, AutoplaySetup setup) {
  pf::Object& holder = *rt.scene().create("AutoPlayer").get();
  holder.set_keeps_across_screens(true);
  return holder.add<AutoPlayer>(setup, [&rt](const pf::PointerEvent& e) { rt.post_pointer(e); });
}

}  // namespace app
