// The fire button's pointer signals through the real UI dispatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/data/game_session.h"
#include "game/ui/ani_btn_fire.h"
#include "game/ui/my_ui_button.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_rect.h"
#include "support/game_boards.h"

namespace {

// Sends presses, releases and leaves to a fire button that carries a click listener and two
// pointer handlers, then reads the session fields they write. UIButtonDown.FireBall holds the last
// signal: 1 for a press, 2 for a release on the button, 3 for leaving it. BtnFireInfo keeps flags
// and the time the button has been held. The log shows which handler ran and in what order.
class FireButton : public cptest::GameTest {
 protected:
  FireButton() {
    pf::Object& b = *scene().create("BTN_FireBall").get();
    b.set_position({500, 90, 0});
    b.add<pf::UiRect>(pf::UiRectDef{.size = {140, 140}});
    b.add<pf::Button>().add_listener([this] { ++clicks; });
    b.add<MyUIButton>();
    b.add<Ani_BtnFire>();
    step_frames(1);
    // Clears what starting up logged, so the exact line lists below hold only the test's own
    // events.
    log().clear();
  }
  // The fire-button lines only (the other handler logs "Down", "Up", "Exit" too).
  std::vector<std::string> ButtonLines() {
    std::vector<std::string> out;
    for (const std::string& t : log().texts())
      if (t.rfind("BTN_FireBall", 0) == 0) out.push_back(t);
    return out;
  }
  int clicks = 0;
};

TEST_F(FireButton, PressThenReleaseGivesOneThenTwoAndAClick) {
  ASSERT_TRUE(press("BTN_FireBall"));
  EXPECT_EQ(Session(engine()).UIButtonDown.FireBall, 1);
  EXPECT_TRUE(Session(engine()).MyUIButton.pointerDown);
  ASSERT_TRUE(release("BTN_FireBall"));
  EXPECT_EQ(Session(engine()).UIButtonDown.FireBall, 2);
  EXPECT_FALSE(Session(engine()).MyUIButton.pointerDown);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ButtonLines(), (std::vector<std::string>{"BTN_FireBall Down", "BTN_FireBall Up"}));
}

// Leaving ends the press, so the later release outside must not turn the signal into 2 or count as
// a click. Zeroing the field first makes such a late write visible.
TEST_F(FireButton, PressLeaveReleaseGivesThreeAndTheReleaseWritesNothing) {
  ASSERT_TRUE(press("BTN_FireBall"));
  ASSERT_TRUE(leave("BTN_FireBall"));
  EXPECT_EQ(Session(engine()).UIButtonDown.FireBall, 3);
  EXPECT_FALSE(Session(engine()).MyUIButton.pointerDown);
  Session(engine()).UIButtonDown.FireBall = 0;  // a controller handled the 3
  ASSERT_TRUE(rt().release_outside());
  EXPECT_EQ(Session(engine()).UIButtonDown.FireBall, 0);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(ButtonLines(), (std::vector<std::string>{"BTN_FireBall Down", "BTN_FireBallExit"}));
}

TEST_F(FireButton, LeavingWithoutAPressStillWritesThree) {
  // Moves the pointer onto the button's centre without pressing, since it can only leave a button
  // it has entered.
  rt().post_pointer({pf::PointerAction::Move, {500, 90}});
  step_frames(1);
  ASSERT_TRUE(leave("BTN_FireBall"));
  EXPECT_EQ(Session(engine()).UIButtonDown.FireBall, 3);
  EXPECT_EQ(ButtonLines(), (std::vector<std::string>{"BTN_FireBallExit"}));
}

TEST_F(FireButton, ReleaseWithoutAPressWritesAndLogsNothing) {
  Session(engine()).UIButtonDown.FireBall = 0;
  // Calls the handler directly, so the release arrives with no press before it. A written signal
  // would replace the 0 with 2.
  scene().find("BTN_FireBall")->get<MyUIButton>()->on_pointer_up();
  EXPECT_EQ(Session(engine()).UIButtonDown.FireBall, 0);
  EXPECT_TRUE(ButtonLines().empty());
}

TEST_F(FireButton, HoldTimerCountsHeldFramesAndDropsOnRelease) {
  ASSERT_TRUE(press("BTN_FireBall"));
  EXPECT_TRUE(Session(engine()).BtnFireInfo.Down);
  // The press itself may already have counted some time, so only the growth over the 30 frames is
  // compared. The tolerance covers rounding from adding up floats.
  const float after_press = Session(engine()).BtnFireInfo.timer;
  step_frames(30);
  EXPECT_NEAR(Session(engine()).BtnFireInfo.timer - after_press, 30 * pf::HeadlessRuntime::kFrameSeconds,
              1e-4f);
  ASSERT_TRUE(release("BTN_FireBall"));
  EXPECT_TRUE(Session(engine()).BtnFireInfo.Up);
  EXPECT_EQ(Session(engine()).BtnFireInfo.timer, 0);
  ASSERT_TRUE(press("BTN_FireBall"));
  step_frames(5);
  EXPECT_GT(Session(engine()).BtnFireInfo.timer, 0);
  ASSERT_TRUE(leave("BTN_FireBall"));
  EXPECT_TRUE(Session(engine()).BtnFireInfo.Exit);
  EXPECT_EQ(Session(engine()).BtnFireInfo.timer, 0);
  const std::vector<std::string> texts = log().texts();
  // These counts match whole lines, so "BTN_FireBall Down" is not included. Two presses ended once
  // by a release and once by leaving give 2, 1 and 1.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Down"), 2);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Up"), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Exit"), 1);
}

}  // namespace
