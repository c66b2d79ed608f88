#pragma once
// A game screen built from its template in a headless runtime, with a small stand-in lobby
// to leave to, and helpers that play it through its controls. `Screen` names the screen:
// its controller type (Controller), its game's name in the games' table (kName: template,
// root and phase board come from there) and how long a whole game may take in game time
// (kPlaySeconds).
#include <gtest/gtest.h>

#include <string>

#include "game/games.h"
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

  // This screen's entry in the games' table.
  static const games::Game& Entry() { return *games::Find(Screen::kName); }

  GameScreenTest() { AddTemplates(); }
  void AddTemplates() {
    Entry().add_templates(rt().templates());
    rt().templates().add(std::string(kLobbyTemplate), [](pf::Engine&, pf::Object&) {});
  }

  Controller& Open() {
    engine().spawn(Entry().template_path);
    Frames(1);
    return Game();
  }
  Controller& Game() {
    pf::Object* screen = find(Entry().root);
    EXPECT_NE(screen, nullptr);
    return *screen->template get<Controller>();
  }
  // The phase board of this screen's game in the run's session.
  PhaseBoard& Board() { return Entry().phase(session()); }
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
      Frames(1);
    }
    return true;
  }
  // Pays and waits for ball 0 on the launcher.
  void StartGame() {
    ASSERT_TRUE(Press("BTN_StartGame"));
    ASSERT_TRUE(Release("BTN_StartGame"));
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
    Frames(1);
  }
  // Holds the fire button for `frames` frames after the press frame, then releases over it.
  void HoldFire(int frames) {
    ASSERT_TRUE(Press("BTN_FireBall"));
    Frames(frames);
    ASSERT_TRUE(Release("BTN_FireBall"));
  }
  // Plays launches (holding about a second each) until the result dialog is up.
  bool PlayToResult(float seconds = Screen::kPlaySeconds) {
    const float end = engine().time() + seconds;
    while (Phase() != "PA_Over") {
      if (engine().time() > end) return false;
      if (Phase() == "PA_Play")
        HoldFire(58);
      else
        Frames(1);
    }
    return true;
  }

  // ---- The clock the helpers above run on ----
  // Frames of 1/16 s from the first frame on: every time stamp is exact in binary, and so is a
  // stamp plus a delay, so a test can stand exactly at the end of a delay and tell "after"
  // from "at". Call before Open(); the charge then grows by exactly 1.25 a frame.
  static constexpr float kExactFrame = 0.0625f;
  // A moment, exact in binary too: StepTo(end + kMoment) stands just past the end of a delay.
  static constexpr float kMoment = 1.0f / 65536;
  void UseExactClock() { frame_seconds_ = kExactFrame; }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt().frame(frame_seconds_);
  }
  // Runs frames up to game time `t`, the last one cut short to land on it exactly.
  void StepTo(float t) {
    while (engine().clock.time < t) {
      const double rest = static_cast<double>(t) - engine().clock.time;
      rt().frame(rest < frame_seconds_ ? static_cast<float>(rest) : frame_seconds_);
    }
    // Past `t`, or between two floats: the test would no longer stand where it thinks.
    ASSERT_EQ(engine().clock.time, static_cast<double>(t));
  }
  // A pointer pressed on, or released over, a shown control, then one frame.
  bool Press(const char* control) { return Pointer(control, pf::PointerAction::Down); }
  bool Release(const char* control) { return Pointer(control, pf::PointerAction::Up); }

 private:
  bool Pointer(const char* control, pf::PointerAction action) {
    pf::Object* o = rt().ui().find_control(control);
    if (!o || !o->shown()) return false;
    const pf::Vec2 at = rt().ui().control_center(*o);
    rt().post_pointer({pf::PointerAction::Move, at});
    rt().post_pointer({action, at});
    Frames(1);
    return true;
  }

  float frame_seconds_ = pf::HeadlessRuntime::kFrameSeconds;
};

}  // namespace cptest
