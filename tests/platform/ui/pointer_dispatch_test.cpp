#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/scene/object.h"
#include "platform/ui/button.h"
#include "ui_fixture.h"

namespace pf::test {
namespace {

using Events = std::vector<std::string>;

// Writes every pointer hook it receives as "<object> <event>".
class Recorder : public Component {
 public:
  explicit Recorder(Events& out) : out_(out) {}
  void on_pointer_down() override { out_.push_back(object().name() + " down"); }
  void on_pointer_up() override { out_.push_back(object().name() + " up"); }
  void on_pointer_enter() override { out_.push_back(object().name() + " enter"); }
  void on_pointer_exit() override { out_.push_back(object().name() + " exit"); }

 private:
  // Shared by the recorders of a test, so it must be alive whenever a hook can run.
  Events& out_;
};

class PointerDispatch : public UiFixture {
 protected:
  // A button at (x, y) whose clicks are recorded too.
  Object& button(const std::string& name, Vec2 at, int order = 0, Object* parent = nullptr) {
    // `at` is the centre, relative to the parent if there is one, so the button reaches 50 units
    // to each side of it.
    Object& o = control(name, at, {100, 100}, order, parent);
    o.add<Recorder>(events_);
    o.add<Button>().add_listener([this, &o] { events_.push_back(o.name() + " click"); });
    return o;
  }

  Events events_;
};

// A press with no move before it must first enter the control, so `enter` comes ahead of `down`.
TEST_F(PointerDispatch, ReleaseOverTheControlClicksInTheSameDispatch) {
  button("Fire", {320, 200});
  ui_.pointer_down({320, 200});
  EXPECT_EQ(events_, (Events{"Fire enter", "Fire down"}));
  events_.clear();
  ui_.pointer_move({340, 210});  // still over it
  EXPECT_TRUE(events_.empty());
  ui_.pointer_up({340, 210});
  // The up hooks first, then the click, before pointer_up returns.
  EXPECT_EQ(events_, (Events{"Fire up", "Fire click"}));
  EXPECT_EQ(ui_.pressed(), nullptr);
}

TEST_F(PointerDispatch, LeavingBeforeReleaseGivesExitAndNoClick) {
  button("Fire", {320, 200});
  ui_.pointer_down({320, 200});
  ui_.pointer_move({600, 900});
  ui_.pointer_up({600, 900});
  // The pressed control still hears the release, but never clicks.
  EXPECT_EQ(events_, (Events{"Fire enter", "Fire down", "Fire exit", "Fire up"}));
}

// pointer_up has to update the hovered control from its own position before it delivers the
// release; otherwise the exit would be missing or come after `up`.
TEST_F(PointerDispatch, ReleasingFarAwayWithoutAMoveStillGivesExitFirst) {
  button("Fire", {320, 200});
  ui_.pointer_down({320, 200});
  ui_.pointer_up({600, 900});
  EXPECT_EQ(events_, (Events{"Fire enter", "Fire down", "Fire exit", "Fire up"}));
}

// Leaving does not cancel the press. Whether a click follows depends on where the pointer is at
// release, so coming back restores it.
TEST_F(PointerDispatch, ComingBackBeforeReleaseClicks) {
  button("Fire", {320, 200});
  ui_.pointer_down({320, 200});
  ui_.pointer_move({600, 900});
  ui_.pointer_move({330, 190});
  ui_.pointer_up({330, 190});
  EXPECT_EQ(events_, (Events{"Fire enter", "Fire down", "Fire exit", "Fire enter", "Fire up", "Fire click"}));
}

TEST_F(PointerDispatch, EnterAndExitArriveWithoutAPress) {
  button("Fire", {320, 200});
  ui_.pointer_move({320, 200});
  // Still inside the button, so no second `enter` is expected.
  ui_.pointer_move({321, 201});
  ui_.pointer_move({0, 0});
  EXPECT_EQ(events_, (Events{"Fire enter", "Fire exit"}));
  // A release with nothing pressed reaches nobody.
  ui_.pointer_up({320, 200});
  // The list was not cleared: the last `enter` comes from the release, which updates hovering even
  // though no `up` is delivered.
  EXPECT_EQ(events_, (Events{"Fire enter", "Fire exit", "Fire enter"}));
}

TEST_F(PointerDispatch, MovingBetweenControlsExitsTheOldBeforeEnteringTheNew) {
  button("A", {100, 100});
  button("B", {300, 100});
  ui_.pointer_move({100, 100});
  ui_.pointer_move({300, 100});
  EXPECT_EQ(events_, (Events{"A enter", "A exit", "B enter"}));
}

// Panel and Hidden have higher orders than Below and cover the same point, so they would take the
// press if hiding failed.
TEST_F(PointerDispatch, HiddenControlsTakeNoInput) {
  Object& below = button("Below", {320, 200});
  Object& panel = control("Panel", {320, 200}, {400, 400}, 5);
  Object& hidden = button("Hidden", {320, 200}, 10, &panel);
  panel.set_shown(false);  // hides the child through its parent
  ui_.pointer_down({320, 200});
  ui_.pointer_up({320, 200});
  EXPECT_EQ(events_, (Events{"Below enter", "Below down", "Below up", "Below click"}));

  events_.clear();
  below.set_shown(false);
  ui_.pointer_move({321, 200});
  ui_.pointer_down({321, 200});
  ui_.pointer_up({321, 200});
  EXPECT_EQ(events_, Events{});
  EXPECT_EQ(ui_.control_at({320, 200}), nullptr);
  (void)hidden;
}

TEST_F(PointerDispatch, ControlHiddenWhilePressedGetsNoReleaseAndNoClick) {
  Object& fire = button("Fire", {320, 200});
  ui_.pointer_down({320, 200});
  fire.set_shown(false);
  ui_.pointer_up({320, 200});
  // Shown again only after the release, to check that the missed `up` and click are not delivered
  // late.
  fire.set_shown(true);
  EXPECT_EQ(events_, (Events{"Fire enter", "Fire down"}));
}

// The click must be decided after the up hooks have run, since one of them can make the control
// ineligible.
TEST_F(PointerDispatch, AnUpHookThatHidesTheControlPreventsTheClick) {
  Object& ok = button("OK", {320, 200});
  struct HideOnUp : Component {
    void on_pointer_up() override { object().set_shown(false); }
  };
  ok.add<HideOnUp>();
  ui_.pointer_down({320, 200});
  ui_.pointer_up({320, 200});
  EXPECT_EQ(events_, (Events{"OK enter", "OK down", "OK up"}));
}

// The first listener destroys the screen that holds the button being clicked. The second must
// still run in the same click, which is why the count is 2.
TEST_F(PointerDispatch, ClickThatDestroysItsScreenIsSafe) {
  Object& screen = *scene_.create("Screen");
  Object& exit = control("Exit", {320, 200}, {100, 100}, 0, &screen);
  int clicks = 0;
  exit.add<Button>().add_listener([&] {
    ++clicks;
    scene_.destroy(screen);
  });
  exit.get<Button>()->add_listener([&] { ++clicks; });
  ui_.pointer_down({320, 200});
  ui_.pointer_up({320, 200});
  EXPECT_EQ(clicks, 2);
  // Removes the objects marked by destroy. The later press at the same point must reach nothing,
  // so the count stays at 2 and no stale hovered object remains.
  scene_.flush_destroyed();
  // The destroyed control is gone from input at once.
  ui_.pointer_down({320, 200});
  ui_.pointer_up({320, 200});
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(ui_.hovered(), nullptr);
}

// Disabling the Button component stops its click only; the other components on the object still
// get the pointer hooks.
TEST_F(PointerDispatch, NonInteractableButtonHearsThePointerButDoesNotClick) {
  Object& b = button("Start", {320, 200});
  b.get<Button>()->set_enabled(false);
  ui_.pointer_down({320, 200});
  ui_.pointer_up({320, 200});
  EXPECT_EQ(events_, (Events{"Start enter", "Start down", "Start up"}));
}

// The caption is hit first but has no Button, so the press goes to the nearest ancestor that has
// one. Its own recorder stays silent.
TEST_F(PointerDispatch, CaptionInsideAButtonPassesThePressToTheButton) {
  Object& b = button("Go", {320, 200});
  Object& caption = control("Caption", {320, 200}, {80, 40}, 0, &b);
  caption.add<Recorder>(events_);
  EXPECT_EQ(ui_.control_at({320, 200}), &b);
  ui_.pointer_down({320, 200});
  ui_.pointer_up({320, 200});
  EXPECT_EQ(events_, (Events{"Go enter", "Go down", "Go up", "Go click"}));
}

// Which of two overlapping controls takes a press at their shared centre.
struct TopmostCase {
  const char* what;
  int first_order, second_order;
  bool second_is_child;  // of the first
  bool second_hit_testable;
  const char* winner;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from PointerDispatch.
class Topmost : public PointerDispatch, public ::testing::WithParamInterface<TopmostCase> {};

TEST_P(Topmost, WinsThePress) {
  const TopmostCase& c = GetParam();
  // Spans 270..370 by 430..530. The second button is centred on (330, 470) either way, since as a
  // child its position is (320 + 10, 480 - 10). The press at (325, 475) is inside both.
  Object& first = button("First", {320, 480}, c.first_order);
  // Overlapping the first control, whether placed in the world or under it.
  Object& second = c.second_is_child ? button("Second", {10, -10}, c.second_order, &first)
                                     : button("Second", {330, 470}, c.second_order);
  second.get<UiRect>()->set_hit_testable(c.second_hit_testable);
  ui_.pointer_down({325, 475});
  ui_.pointer_up({325, 475});
  const std::string w = c.winner;
  EXPECT_EQ(events_, (Events{w + " enter", w + " down", w + " up", w + " click"}));
}

INSTANTIATE_TEST_SUITE_P(
    Overlaps, Topmost,
    ::testing::Values(TopmostCase{"later_created_same_order", 0, 0, false, true, "Second"},
                      TopmostCase{"higher_order_created_first", 3, 0, false, true, "First"},
                      TopmostCase{"higher_order_created_later", 0, 3, false, true, "Second"},
                      TopmostCase{"negative_order_loses", 0, -1, false, true, "First"},
                      TopmostCase{"child_over_parent", 0, 0, true, true, "Second"},
                      TopmostCase{"parent_with_higher_order", 1, 0, true, true, "First"},
                      TopmostCase{"not_hit_testable", 0, 3, false, false, "First"}),
    [](const auto& row) { return std::string(row.param.what); });

// control_at must name the control the renderer draws on top, whatever the mix of orders,
// hidden or dying subtrees, pass-through rects and reparenting (which makes the walk's
// order differ from creation order). The draw list gives the answer to compare with.
TEST_F(PointerDispatch, HitsWhatTheDrawListHasOnTop) {
  // A fixed seed with a generator whose output the C++ standard defines, reduced by plain
  // remainder, builds the same scene on every run. Adding or reordering pick calls changes
  // everything built after them.
  std::mt19937 random(7);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::vector<Object*> all;
  for (int i = 0; i < 120; ++i) {
    // About a third become roots. The others hang under an object created earlier, so no cycle can
    // arise here.
    Object* parent = all.empty() || pick(3) == 0 ? nullptr : all[static_cast<size_t>(pick(static_cast<int>(all.size())))];
    Object& o = *scene_.create("O" + std::to_string(i), parent);
    o.set_local_position({static_cast<float>(pick(200)), static_cast<float>(pick(200)), 0});
    // About one in five gets no UiRect and serves only as a link in the tree. Orders run from -1
    // to 2, so ties are common and tree order has to settle them.
    if (pick(5) != 0) {
      UiRect& r = o.add<UiRect>(UiRectDef{.size = {static_cast<float>(40 + pick(200)), static_cast<float>(40 + pick(200))},
                                           .order = pick(4) - 1});
      r.set_hit_testable(pick(6) != 0);
    }
    // Given with or without a UiRect: a button that has none can still be the answer for a hit on
    // one of its descendants.
    if (pick(4) == 0) o.add<Button>();
    all.push_back(&o);
  }
  // Later reparenting puts old objects after newer siblings in the walk.
  for (int i = 0; i < 15; ++i) {
    Object* o = all[static_cast<size_t>(pick(40))];
    Object* p = all[static_cast<size_t>(60 + pick(60))];
    bool cycle = false;
    // Climbs from the new parent to its root. Meeting `o` on the way means `o` is an ancestor of
    // `p`, and the move would close a loop.
    for (const Object* a = p; a; a = a->parent()) cycle = cycle || a == o;
    if (!cycle) o->set_parent(p);
  }
  for (int i = 0; i < 10; ++i) all[static_cast<size_t>(pick(120))]->set_shown(false);
  // Not flushed before the comparison, so objects marked for destruction still have to be skipped
  // by both sides.
  for (int i = 0; i < 4; ++i) scene_.destroy(*all[static_cast<size_t>(pick(120))]);

  // The last entry drawn is on top, so the list is walked backwards. The first hit-testable rect
  // containing the point decides; the answer is the nearest Button from there upwards, or the
  // object itself if there is none.
  auto expected = [&](Vec2 p) -> Object* {
    const std::vector<Object*> list = ui_.draw_list();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      const UiRect* rect = (*it)->get<UiRect>();
      if (!rect->hit_testable() || !rect->contains(p)) continue;
      for (Object* o = *it; o; o = o->parent())
        if (o->get<Button>()) return o;
      return *it;
    }
    return nullptr;
  };
  int hits = 0;
  // 45 steps each way, 2025 points in all, starting outside the range of root positions.
  for (int y = -20; y <= 560; y += 13)
    for (int x = -20; x <= 560; x += 13) {
      const Vec2 p{static_cast<float>(x), static_cast<float>(y)};
      Object* want = expected(p);
      hits += want != nullptr;
      ASSERT_EQ(ui_.control_at(p), want) << p.x << "," << p.y;
    }
  // Without this, a scene in which both sides keep answering null would pass.
  EXPECT_GT(hits, 100);  // the fixture really overlaps controls
}

TEST_F(PointerDispatch, EdgesCountAsInside) {
  button("Edge", {100, 100});  // spans 50..150
  for (Vec2 p : {Vec2{50, 50}, Vec2{150, 150}, Vec2{50, 150}, Vec2{150, 50}})
    EXPECT_NE(ui_.control_at(p), nullptr) << p.x << "," << p.y;
  // A tenth of a unit past the left edge and past the y = 150 edge is already outside.
  for (Vec2 p : {Vec2{49.9f, 100}, Vec2{100, 150.1f}})
    EXPECT_EQ(ui_.control_at(p), nullptr) << p.x << "," << p.y;
}

TEST_F(PointerDispatch, FindsControlsByNameAndCentre) {
  Object& panel = control("Panel", {300, 500}, {400, 400});
  // Created before the shown control of the same name, so returning the first match regardless of
  // visibility would fail the next check.
  Object& hidden_ok = button("Btn_OK", {10, 10});
  hidden_ok.set_shown(false);
  Object& ok = button("Btn_OK", {20, 30}, 0, &panel);
  scene_.create("Btn_NO");                     // no UiRect: not a control
  EXPECT_EQ(ui_.find_control("Btn_OK"), &ok);  // the shown one first
  ok.set_shown(false);
  // With both hidden, the search falls back to a hidden control instead of returning null.
  EXPECT_EQ(ui_.find_control("Btn_OK"), &hidden_ok);
  EXPECT_EQ(ui_.find_control("Btn_NO"), nullptr);
  // 300 + 20 and 500 + 30. The control is hidden by now, and its centre is still available.
  const Vec2 c = ui_.control_center(ok);  // world position: parent + local
  EXPECT_FLOAT_EQ(c.x, 320);
  EXPECT_FLOAT_EQ(c.y, 530);
}

// Lookups go through the scene's name index and a kept list of controls: both must follow
// renames, later UiRects, new parents and destruction as a walk of the scene would.
TEST_F(PointerDispatch, LookupsFollowRenamesNewParentsAndDestruction) {
  Object& first = button("Btn_A", {100, 100});
  Object& second = button("Btn_B", {100, 100});
  EXPECT_EQ(ui_.control_at({100, 100}), &second);  // drawn last, on top
  // Renamed: found under the new name only, ahead of a newer object of that name.
  second.set_name("Btn_A");
  first.set_name("Btn_C");
  EXPECT_EQ(ui_.find_control("Btn_A"), &second);
  EXPECT_EQ(ui_.find_control("Btn_B"), nullptr);
  EXPECT_EQ(ui_.find_control("Btn_C"), &first);
  first.set_name("Btn_A");
  EXPECT_EQ(ui_.find_control("Btn_A"), &first) << "the older object comes first in creation order";
  // Under a hidden parent: passed over at once.
  Object& hidden = *scene_.create("Hidden");
  hidden.set_shown(false);
  second.set_parent(&hidden);
  EXPECT_EQ(ui_.control_at({100, 100}), &first);
  // A UiRect added to an object that had none makes it a control.
  Object& later = *scene_.create("Later");
  later.set_local_position({100, 100, 0});
  EXPECT_EQ(ui_.find_control("Later"), nullptr);
  EXPECT_EQ(ui_.control_at({100, 100}), &first);
  later.add<UiRect>(UiRectDef{.size = {50, 50}, .order = 3});
  EXPECT_EQ(ui_.find_control("Later"), &later);
  EXPECT_EQ(ui_.control_at({100, 100}), &later);
  // Marked for destruction: gone from both at once, and from the index after the frame.
  scene_.destroy(later);
  EXPECT_EQ(ui_.control_at({100, 100}), &first);
  EXPECT_EQ(ui_.find_control("Later"), nullptr);
  scene_.flush_destroyed();
  EXPECT_TRUE(scene_.named("Later").empty());
  EXPECT_EQ(scene_.find("Btn_A"), &first);
}

}  // namespace
// Touch areas: a small button takes a finger beside it, where nothing else is drawn; a
// control drawn there (another button, a panel over it) keeps the point. Canvas units,
// touch size 72 (a fingertip at a phone's scale); the button is 64 wide at x 10..74.
TEST_F(PointerDispatch, SmallButtonsTakeAFingerBesideThem) {
  Object& exit = control("Exit", {42, 918}, {64, 64}, 10);
  exit.add<Button>();
  // A picture from x 76, drawn after the button: the pointer passes through it.
  control("Plate", {126, 918}, {100, 50}, 10).get<UiRect>()->set_hit_testable(false);
  Object& big = control("Big", {320, 480}, {100, 100}, 10);
  big.add<Button>();
  struct Case {
    const char* what;
    float touch;
    Vec2 point;
    const char* expect;  // nullptr: nothing
  };
  const Case cases[] = {
      {"inside, no touch size", 0, {42, 918}, "Exit"},
      {"beside, no touch size", 0, {77, 918}, nullptr},
      {"beside, within the touch area", 72, {77, 918}, "Exit"},
      {"beside, past the touch area", 72, {79, 918}, nullptr},
      {"below it, within", 72, {42, 952}, "Exit"},
      // The plate is a picture drawn there: the touch area reaches over it.
      {"over the plate beside it", 72, {77, 905}, "Exit"},
      {"on the plate past the touch area", 72, {100, 918}, nullptr},
      {"a large button keeps its own size", 72, {372, 480}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_.set_min_touch_size(c.touch);
    Object* got = ui_.control_at(c.point);
    if (c.expect)
      EXPECT_EQ(got ? got->name() : "nothing", c.expect);
    else
      EXPECT_EQ(got, nullptr) << got->name();
  }
}

TEST_F(PointerDispatch, TouchAreasYieldToControlsAndPanelsDrawnThere) {
  ui_.set_min_touch_size(72);
  Object& a = control("A", {100, 100}, {60, 60});
  a.add<Button>();
  Object& b = control("B", {170, 100}, {60, 60});
  b.add<Button>();
  // Between them (A's edge at 130, B's at 140): each takes its own side.
  EXPECT_EQ(ui_.control_at({133, 100}), &a);
  EXPECT_EQ(ui_.control_at({137, 100}), &b);
  // On B itself, even within A's touch area.
  EXPECT_EQ(ui_.control_at({141, 100}), &b);
  // A panel drawn over the point takes it from the touch area below, not from one drawn
  // on the panel.
  Object& panel = control("Panel", {100, 200}, {200, 100}, 30);
  Object& ok = control("Ok", {100, 200}, {60, 60}, 40);
  ok.add<Button>();
  Object& under = control("Under", {100, 280}, {60, 60}, 0);
  under.add<Button>();
  EXPECT_EQ(ui_.control_at({100, 246}), &panel);  // Under's touch area, Panel drawn over it
  EXPECT_EQ(ui_.control_at({100, 233}), &ok);     // Ok's own touch area on its panel
  // A press in the touch area clicks as a press on the button does.
  int clicks = 0;
  a.get<Button>()->add_listener([&clicks] { ++clicks; });
  ui_.pointer_down({133, 100});
  ui_.pointer_up({134, 101});
  EXPECT_EQ(clicks, 1);
}

}  // namespace pf::test
