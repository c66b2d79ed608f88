#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/ui_rect.h"
#include "support/headless_fixture.h"

namespace {

// Writes every pointer hook and every click, in order, and the frame each came in.
struct Tracer : pf::Component {
  std::vector<std::string>* out;
  explicit Tracer(std::vector<std::string>* o) : out(o) {}
  void on_pointer_down() override { out->push_back("down"); }
  void on_pointer_up() override { out->push_back("up"); }
  void on_pointer_exit() override { out->push_back("exit"); }
  void on_update(float) override { out->push_back("update"); }
};

struct HeadlessInput : cptest::HeadlessTest {
  std::vector<std::string> trace;
  pf::Object* button = nullptr;
  void SetUp() override {
    auto o = scene().create("BTN_Fire");
    o->set_position({320, 200, 0});
    o->add<pf::UiRect>(pf::UiRectDef{.size = {120, 80}});
    o->add<Tracer>(&trace);
    o->add<pf::Button>().add_listener([this] { trace.push_back("click"); });
    button = o.get();
    step_frames(1);
    trace.clear();
  }
};

TEST_F(HeadlessInput, PressThenReleaseClicksInTheReleaseDispatchBeforeTheFrameHooks) {
  ASSERT_TRUE(press("BTN_Fire"));
  ASSERT_TRUE(release("BTN_Fire"));
  EXPECT_EQ(trace, (std::vector<std::string>{"down", "update", "up", "click", "update"}));
}

// Builds one button in its first frame's work, as a screen that hands over to the next does.
struct Builder : pf::Component {
  std::vector<std::string>* out;
  explicit Builder(std::vector<std::string>* o) : out(o) {}
  struct Starter : pf::Component {
    std::vector<std::string>* out;
    explicit Starter(std::vector<std::string>* o) : out(o) {}
    void on_start() override { out->push_back("start"); }
  };
  void on_update(float) override {
    if (built) return;
    built = true;
    auto o = object().scene().create("BTN_Built");
    o->set_position({320, 600, 0});
    o->add<pf::UiRect>(pf::UiRectDef{.size = {120, 80}});
    o->add<Starter>(out);
    o->add<pf::Button>().add_listener([this] { out->push_back("click"); });
    out->push_back("built");
  }
  bool built = false;
};

TEST_F(HeadlessInput, AControlBuiltInAFramesWorkStartsBeforeTheNextInputReachesIt) {
  scene().create("Builder")->add<Builder>(&trace);
  step_frames(1);
  // Started in the frame that built it, so it is never drawn nor pressed unstarted.
  // ("update" is the other button's per-frame hook.)
  EXPECT_EQ(trace, (std::vector<std::string>{"update", "built", "start"}));
  trace.clear();
  ASSERT_TRUE(click("BTN_Built"));
  EXPECT_EQ(trace, (std::vector<std::string>{"update", "click", "update"}));
}

TEST_F(HeadlessInput, LeavingBeforeTheReleaseGivesNoClick) {
  press("BTN_Fire");
  leave("BTN_Fire");
  rt().release_outside();
  EXPECT_EQ(trace, (std::vector<std::string>{"down", "update", "exit", "update", "up", "update"}));
}

TEST_F(HeadlessInput, HiddenOrMissingControlsCannotBePressed) {
  button->set_shown(false);
  EXPECT_FALSE(press("BTN_Fire"));
  EXPECT_FALSE(press("NoSuchButton"));
  EXPECT_TRUE(log().contains("no shown control named NoSuchButton"));
  EXPECT_TRUE(trace.empty());
}

}  // namespace
