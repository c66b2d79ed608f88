// The app in the background: game time, physics and hooks stand still, handed-over actions
// still run, and coming back continues from where it stopped.
#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/core/main_thread_queue.h"
#include "platform/device/device.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_rect.h"
#include "support/headless_fixture.h"

namespace {

struct Counter : pf::Component {
  int updates = 0, fixed = 0;
  void on_update(float) override { ++updates; }
  void on_fixed_step(float) override { ++fixed; }
};

class Background : public cptest::HeadlessTest {
 protected:
  // Returns a reference to the component inside the scene, so it is valid while that object lives.
  Counter& counter() { return scene().create("counter")->add<Counter>(); }
};

TEST_F(Background, TimePhysicsAndHooksStandStillUntilTheAppComesBack) {
  Counter& c = counter();
  step_frames(6);
  const double time = engine().time();
  const uint64_t steps = rt().physics_steps();
  const uint64_t frame = engine().clock.frame;

  rt().device().notify_background();
  EXPECT_TRUE(rt().audio().background());
  // Running normally, five seconds would add 1200 steps of 1/240 s. The time is compared exactly
  // because nothing may be added to it.
  step_seconds(5);
  EXPECT_EQ(engine().time(), time);
  EXPECT_EQ(rt().physics_steps(), steps);
  EXPECT_EQ(engine().clock.frame, frame);
  EXPECT_EQ(c.updates, 6);
  // Six frames of 1/60 s at four steps each.
  EXPECT_EQ(c.fixed, 24);

  rt().device().notify_foreground();
  EXPECT_FALSE(rt().audio().background());
  step_frames(1);
  // One frame is added, not the five seconds spent in the background.
  EXPECT_NEAR(engine().time(), time + 1.0 / 60, 1e-9);
  EXPECT_EQ(rt().physics_steps(), steps + 4);
  EXPECT_EQ(c.updates, 7);
}

TEST_F(Background, ComingBackForgetsTheAccumulatedTime) {
  counter();
  rt().frame(0.004f);  // less than one 1/240 s step: it waits in the accumulator
  ASSERT_EQ(rt().physics_steps(), 0u);
  rt().device().notify_background();
  rt().device().notify_foreground();
  // 0.004 s is 0.96 of a step. Had the earlier 0.004 s been kept, the sum of 0.008 s would run a
  // step here; instead it takes the next frame to reach that sum.
  rt().frame(0.004f);
  EXPECT_EQ(rt().physics_steps(), 0u) << "the time before the background was forgotten";
  rt().frame(0.004f);
  EXPECT_EQ(rt().physics_steps(), 1u);
}

TEST_F(Background, HandedOverActionsStillRun) {
  counter();
  step_frames(1);
  rt().device().notify_background();
  int ran = 0;
  rt().main_queue().post([&] { ++ran; });
  step_frames(1);
  EXPECT_EQ(ran, 1);
}

TEST_F(Background, APressWhileInTheBackgroundIsDropped) {
  pf::Object& b = *scene().create("Btn");
  b.set_position({320, 480, 0});
  b.add<pf::UiRect>(pf::UiRectDef{.size = {100, 100}});
  int clicks = 0;
  b.add<pf::Button>().add_listener([&] { ++clicks; });
  step_frames(1);
  // A full click in the foreground first proves that the button works, so the unchanged count at
  // the end means something.
  ASSERT_TRUE(press("Btn"));
  ASSERT_TRUE(release("Btn"));
  ASSERT_EQ(clicks, 1);

  rt().device().notify_background();
  // The press still finds the button and returns true, but the release after coming back must not
  // complete a click from it.
  ASSERT_TRUE(press("Btn"));
  rt().device().notify_foreground();
  ASSERT_TRUE(release("Btn"));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
