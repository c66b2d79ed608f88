#pragma once
// The score screen built from its template in a headless runtime, with a small stand-in
// lobby to leave to, and helpers that play it through its controls.
#include <gtest/gtest.h>

#include <string>

#include "game/score/cs_play_score_ball.h"
#include "game/score/cs_score_ball.h"
#include "game/score/score_screen.h"
#include "game/screens/cs_msg_tip.h"
#include "game/screens/screen_change.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/templates.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_system.h"
#include "support/game_boards.h"

namespace cptest {

class ScoreGameTest : public GameTest {
 protected:
  ScoreGameTest() { AddTemplates(); }
  void AddTemplates() {
    score_screen::AddTemplates(rt().templates());
    rt().templates().add(std::string(kLobbyTemplate), [](pf::Engine&, pf::Object&) {});
  }

  Cs_PlayScoreBall& Open() {
    engine().spawn(kScoreTemplate);
    step_frames(1);
    return Game();
  }
  Cs_PlayScoreBall& Game() {
    pf::Object* screen = find("Play_ScoreBall");
    EXPECT_NE(screen, nullptr);
    return *screen->get<Cs_PlayScoreBall>();
  }
  static const std::string& Phase() { return Cs_PlayScoreBall::Play_Pa; }
  std::string Text(const char* label) { return find(label)->get<pf::Label>()->text(); }
  bool Shown(const std::string& name) {
    pf::Object* o = find(name);
    return o && o->shown();
  }
  Cs_MsgTip& Tip() { return *find("Tip")->get<Cs_MsgTip>(); }

  // Runs frames until the phase is `phase`; false after `seconds` of game time.
  bool RunUntil(const std::string& phase, float seconds = 30) {
    const float end = engine().time() + seconds;
    while (Phase() != phase) {
      if (engine().time() > end) return false;
      step_frames(1);
    }
    return true;
  }
  // Pays and waits for ball 0 on the launcher.
  void StartGame() {
    ASSERT_TRUE(click("BTN_StartGame"));
    ASSERT_TRUE(RunUntil("PA_Play", 10));
  }
  // Holds the fire button for `frames` frames after the press frame, then releases over it.
  void HoldFire(int frames) {
    ASSERT_TRUE(press("BTN_FireBall"));
    step_frames(frames);
    ASSERT_TRUE(release("BTN_FireBall"));
  }
  // Plays launches (holding about a second each) until the result dialog is up.
  bool PlayToResult(float seconds = 300) {
    const float end = engine().time() + seconds;
    while (Phase() != "PA_Over") {
      if (engine().time() > end) return false;
      if (Phase() == "PA_Play")
        HoldFire(58);
      else
        step_frames(1);
    }
    return true;
  }
  // The band badges that are shown.
  std::vector<int> LitBands() {
    std::vector<int> lit;
    for (int b = 0; b <= 20; ++b)
      if (Shown("Img_WinCnt_" + std::to_string(b))) lit.push_back(b);
    return lit;
  }
};

}  // namespace cptest
