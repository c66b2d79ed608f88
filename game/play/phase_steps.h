#pragma once
// The steps of the phase machine both games run alike, over the controller type: its
// members carry the same names in both games. Each controller befriends PhaseSteps and
// keeps its own phases, result dialog, ball type and ball count.
#include <string>
#include <type_traits>

#include "game/assets/asset_list.h"
#include "game/data/game_session.h"
#include "game/pinball/board_table.h"
#include "game/play/game_account.h"
#include "game/play/power_charge.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"

namespace play {

struct PhaseSteps {
  // After a launch the ball gets this long before the board is looked at.
  static constexpr float kWatchDelay = 1.0f;
  // The win panel stands this long before the interstitial is asked for.
  static constexpr float kAdDelay = 1.2f;

  // Gravity while the fresh balls roll back to the launcher.
  static constexpr pf::Vec3 kRollBackGravity{0, -110, 0};

  // A fresh ball `i` in the start row at `at`, in place of the one before.
  template <class Game>
  static void ReplaceBall(Game& game, int i, pf::Vec3 at) {
    using BallType = std::remove_pointer_t<std::remove_cvref_t<decltype(game.JS_Ball[0])>>;
    const auto n = static_cast<size_t>(i);
    if (pf::Object* old = game.Ball[n].get()) {
      // Out of physics at once: the fresh ball in the start row must not meet it.
      old->set_shown(false);
      game.object().scene().destroy(*old);
    }
    game.Ball[n] = game.engine().spawn(game.BallSource, at);
    game.JS_Ball[n] = nullptr;
    if (pf::Object* b = game.Ball[n].get()) {
      b->set_name("Ball_" + std::to_string(i));
      game.JS_Ball[n] = b->template get<BallType>();
    }
    game.Phase().Hold_Sw[n] = 0;
  }

  // Every ball back to the launcher: the cups open and each ball resets.
  template <class Game>
  static void RollBack(Game& game, int ball_count) {
    game.engine().physics->set_gravity(kRollBackGravity);
    SetShown(game.Wall_Down, false);
    for (int i = 0; i < ball_count; ++i)
      if (auto* b = game.BallAt(i)) b->ReSetBall(i);
  }

  // The start button in "PA_Init": pay, then roll the balls back. False when it did not start.
  template <class Game>
  static bool StartGame(Game& game) {
    if (game.Phase().Play_Pa != "PA_Init") return false;
    if (game.Music_Eft) game.Music_Eft->stop();
    if (!PayForGame(game.engine(), game.Account())) return false;
    game.Fire_inx = 0;
    game.WriteBallCnt();
    game.ReStart_Ball();
    SetShown(game.BTN_StartGame, false);
    SetShown(game.BTN_FireBall, true);
    return true;
  }

  // The fire button: launch the next ball with the charged power.
  template <class Game>
  static void FireBall(Game& game, int ball_count) {
    if (game.Phase().Play_Pa != "PA_Play") return;
    if (game.Sound_Eft) game.Sound_Eft->play_clip(std::string(assets::kSoundFireBall));
    SetShown(game.Wall_Down, true);
    if (game.Fire_inx >= ball_count) return;
    const int power = LaunchPower(game.FirePower, game.engine().random);
    if (auto* b = game.BallAt(game.Fire_inx)) b->Ball_Fire(power);
    game.NowTimer = game.engine().time();
    game.Phase().ChangePA("PA_WaitNext");
    game.Fire_inx += 1;
  }

  // "PA_Play" through "PA_ShowScore". `result_dialog` builds the game's own closing
  // message when it is shown. False when the phase is none of these.
  template <class Game, class ResultDialog>
  static bool RunPlayPhases(Game& game, float now, const ResultDialog& result_dialog) {
    const std::string& pa = game.Phase().Play_Pa;
    if (pa == "PA_Play") {
      game.Ck_Hold_Cnt();
    } else if (pa == "PA_WaitNext") {
      if (now > game.NowTimer + kWatchDelay) game.WaitNext();
    } else {
      return RunEndPhases(game, now, result_dialog);
    }
    return true;
  }

  // "PA_CkWin" → "PA_ShowAds" → "PA_WaitAds" → "PA_ShowScore" → "PA_Over".
  template <class Game, class ResultDialog>
  static bool RunEndPhases(Game& game, float now, const ResultDialog& result_dialog) {
    const std::string& pa = game.Phase().Play_Pa;
    if (pa == "PA_CkWin") {
      game.Ck_Win();
      SetShown(game.BTN_FireBall, false);
      SetShown(game.BTN_OK, true);
      SetShown(game.WaitUI, true);
      game.NowTimer = now;
      game.Phase().ChangePA("PA_ShowAds");
    } else if (pa == "PA_ShowAds") {
      if (now > game.NowTimer + kAdDelay) {
        game.interstitial_.Request(game.engine(), now);
        game.Phase().ChangePA("PA_WaitAds");
      }
    } else if (pa == "PA_WaitAds") {
      if (game.interstitial_.WaitOver(game.engine(), now)) {
        Session(game.engine()).DirectAdsInfo.IsAdInterstitial_Close = "";
        Session(game.engine()).MediationAdsInfo.MediationAds_Flow = "";
        SetShown(game.WaitUI, false);
        game.Phase().ChangePA("PA_ShowScore");
      }
    } else if (pa == "PA_ShowScore") {
      game.Phase().ChangePA("PA_Over");
      OpenDialog(game.Account(), result_dialog());
    } else {
      return false;
    }
    return true;
  }

  // The look at the board a moment after a launch: the same ball again if it fell back
  // into the launcher, the next one once it is on its way, the end check once the last
  // three rest behind the wall.
  template <class Game>
  static void WaitNext(Game& game, int ball_count) {
    auto* last = game.BallAt(game.Fire_inx - 1);
    const pf::Vec3 p = last ? last->object().position() : pf::Vec3{};
    game.Ck_Hold_Cnt();
    if (last && p.x > pinball::kLaneWallX && p.y < pinball::kFellBackBelowY) {
      // It fell back into the launcher: the same ball again.
      game.Fire_inx -= 1;
      last->ReadyFire();
      game.Phase().ChangePA("PA_Play");
      return;
    }
    if (game.Fire_inx < ball_count && last && p.x < pinball::kLaneWallX && p.y < pinball::kLeftLaneBelowY) {
      if (auto* next = game.BallAt(game.Fire_inx)) next->ReadyFire();
      game.Phase().ChangePA("PA_Play");
    }
    const auto *a = game.BallAt(ball_count - 3), *b = game.BallAt(ball_count - 2),
               *c = game.BallAt(ball_count - 1);
    if (a && b && c && a->IsWallDown >= 1 && b->IsWallDown >= 1 && c->IsWallDown >= 1)
      game.Phase().ChangePA("PA_CkWin");
    game.WriteBallCnt();
  }

  // The OK button on the result: a fresh row of balls and the start button again.
  template <class Game>
  static void NewRound(Game& game) {
    if (game.Phase().Play_Pa != "PA_Over") return;
    game.FirePower = 0;
    game.Init_Ball();
    game.Show_ImgWinCnt(99);
    SetShown(game.BTN_FireBall, false);
    SetShown(game.BTN_OK, false);
    SetShown(game.BTN_StartGame, true);
    game.Phase().ChangePA("PA_Init");
    game.Hold_Cnt = 0;
    SetShown(game.Img_WinUI, false);
  }
};

}  // namespace play
