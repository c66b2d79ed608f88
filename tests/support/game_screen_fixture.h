#pragma once
// A game screen built from its template in a headless runtime, with a small stand-in lobby
// to leave to, and helpers that play it through its controls. `Screen` names the screen:
// its controller type (Controller), template path (kTemplate), root object's name (kRoot),
// how its templates are registered (AddTemplates) and how long a whole game may take in
// game time (kPlaySeconds).
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "game/candy/cs_play_candy_ball.h"
#include "game/screens/cs_msg_tip.h"
#include "game/screens/screen_change.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/templates.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_system.h"
#include "support/game_boards.h"

namespace cptest {

template <class Screen>
class GameScreenTest : public GameTest {
 protected:
  using Controller = typename Screen::Controller;

  GameScreenTest() { AddTemplates(); }
  void AddTemplates() {
    Screen::AddTemplates(rt().templates());
    rt().templates().add(std::string(kLobbyTemplate), [](pf::Engine&, pf::Object&) {});
  }

  Controller& Open() {
    engine().spawn(Screen::kTemplate);
    step_frames(1);
    return Game();
  }
  Controller& Game() {
    pf::Object* screen = find(Screen::kRoot);
    EXPECT_NE(screen, nullptr);
    return *screen->template get<Controller>();
  }
  // The phase board of this screen's game in the run's session.
  PhaseBoard& Board() {
    if constexpr (std::is_same_v<Controller, Cs_PlayCandyBall>)
      return session().CandyPhase;
    else
      return session().ScorePhase;
  }
  const std::string& Phase() { return Board().Play_Pa; }
  std::string Text(const char* label) { return find(label)->template get<pf::Label>()->text(); }
  bool Shown(const std::string& name) {
    pf::Object* o = find(name);
    return o && o->shown();
  }
  Cs_MsgTip& Tip() { return *find("Tip")->template get<Cs_MsgTip>(); }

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
  // Pointer down and up over a control within one frame: a click with no charge at all.
  void ClickInOneFrame(const char* control) {
    pf::Object* o = rt().ui().find_control(control);
    ASSERT_NE(o, nullptr);
    const pf::Vec2 at = rt().ui().control_center(*o);
    rt().post_pointer({pf::PointerAction::Move, at});
    rt().post_pointer({pf::PointerAction::Down, at});
    rt().post_pointer({pf::PointerAction::Up, at});
    step_frames(1);
  }
  // Holds the fire button for `frames` frames after the press frame, then releases over it.
  void HoldFire(int frames) {
    ASSERT_TRUE(press("BTN_FireBall"));
    step_frames(frames);
    ASSERT_TRUE(release("BTN_FireBall"));
  }
  // Plays launches (holding about a second each) until the result dialog is up.
  bool PlayToResult(float seconds = Screen::kPlaySeconds) {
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
};

}  // namespace cptest
