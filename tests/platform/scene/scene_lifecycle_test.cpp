#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"

namespace {

// Records every hook it receives into a shared journal.
struct Journal {
  std::vector<std::string> events;
};

class Recorder : public pf::Component {
 public:
  Recorder(Journal& j, std::string tag) : j_(j), tag_(std::move(tag)) {}
  void on_created() override { j_.events.push_back(tag_ + ":created"); }
  void on_start() override { j_.events.push_back(tag_ + ":start"); }
  void on_update(float) override { j_.events.push_back(tag_ + ":update"); }
  void on_fixed_step(float) override { j_.events.push_back(tag_ + ":fixed"); }
  void on_shown_changed(bool a) override { j_.events.push_back(tag_ + (a ? ":shown" : ":hidden")); }
  void on_destroyed() override { j_.events.push_back(tag_ + ":destroyed"); }

 private:
  Journal& j_;
  std::string tag_;
};

struct SceneFixture : ::testing::Test {
  Journal journal;  // outlives the scene, whose teardown still reports
  pf::Engine engine;
  pf::Scene scene{engine};
  SceneFixture() { engine.scene = &scene; }

  pf::Object& make(const std::string& name, pf::Object* parent = nullptr) {
    return *scene.create(name, parent).get();
  }
  void frame() {
    scene.run_start_hooks();
    scene.run_fixed_step(1.0f / 240);
    scene.run_update(1.0f / 60);
    scene.flush_destroyed();
  }
};

TEST_F(SceneFixture, HooksRunInLifecycleOrderAndStartOnlyOnce) {
  auto& o = make("a");
  o.add<Recorder>(journal, "a");
  frame();
  frame();
  EXPECT_EQ(journal.events, (std::vector<std::string>{"a:created", "a:start", "a:fixed", "a:update",
                                                      "a:fixed", "a:update"}));
}

TEST_F(SceneFixture, UpdatesFollowCreationOrderEvenWhenSlotsAreReused) {
  auto& a = make("a");
  auto& b = make("b");
  a.add<Recorder>(journal, "a");
  b.add<Recorder>(journal, "b");
  scene.destroy(a);
  frame();
  auto& c = make("c");  // reuses a's slot, but is newer than b
  c.add<Recorder>(journal, "c");
  journal.events.clear();
  scene.run_start_hooks();
  scene.run_update(0.1f);
  EXPECT_EQ(journal.events, (std::vector<std::string>{"c:start", "b:update", "c:update"}));
}

// Only components that have a hook are visited for it, but the order stays objects in
// creation order, each object's components in the order they were added, however late.
class UpdateOnly : public pf::Component {
 public:
  UpdateOnly(Journal& j, std::string tag) : j_(j), tag_(std::move(tag)) {}
  void on_update(float) override { j_.events.push_back(tag_ + ":update"); }

 protected:
  Journal& j_;
  std::string tag_;
};
class StepsToo : public UpdateOnly {  // its fixed-step hook comes from this class, not the base
 public:
  using UpdateOnly::UpdateOnly;
  void on_fixed_step(float) override { j_.events.push_back(tag_ + ":fixed"); }
};
class Quiet : public pf::Component {};

TEST_F(SceneFixture, HooksKeepCreationOrderForComponentsAddedLater) {
  auto& a = make("a");
  auto& b = make("b");
  a.add<Quiet>();
  b.add<UpdateOnly>(journal, "b1");
  frame();
  b.add<StepsToo>(journal, "b2");
  a.add<StepsToo>(journal, "a2");  // newer than b's, but its object is older
  a.add<UpdateOnly>(journal, "a3");
  frame();
  journal.events.clear();
  frame();
  EXPECT_EQ(journal.events, (std::vector<std::string>{"a2:fixed", "b2:fixed", "a2:update", "a3:update",
                                                      "b1:update", "b2:update"}));
}

// An update hook that, in its first update, adds update hooks to an older object (its
// entries come before the running one in the walk) and to a newer one (after it).
class HookAdder : public pf::Component {
 public:
  HookAdder(Journal& j, pf::Object& older, pf::Object& newer) : j_(j), older_(older), newer_(newer) {}
  void on_update(float) override {
    j_.events.push_back("adder:update");
    if (done_) return;
    done_ = true;
    for (int i = 0; i < 3; ++i) {
      older_.add<UpdateOnly>(j_, "old" + std::to_string(i));
      newer_.add<UpdateOnly>(j_, "new" + std::to_string(i));
    }
  }

 private:
  Journal& j_;
  pf::Object& older_;
  pf::Object& newer_;
  bool done_ = false;
};

// The walk goes on where it was: every started hook once, in order, and the added ones
// from the next frame, after their start.
TEST_F(SceneFixture, HooksAddedDuringAWalkNeitherRepeatNorSkipOthers) {
  auto& a = make("a");
  auto& b = make("b");
  auto& c = make("c");
  a.add<UpdateOnly>(journal, "a");
  c.add<UpdateOnly>(journal, "c1");
  b.add<HookAdder>(journal, a, c);
  c.add<UpdateOnly>(journal, "c2");
  frame();
  EXPECT_EQ(journal.events, (std::vector<std::string>{"a:update", "adder:update", "c1:update", "c2:update"}));
  journal.events.clear();
  frame();
  EXPECT_EQ(journal.events,
            (std::vector<std::string>{"a:update", "old0:update", "old1:update", "old2:update", "adder:update",
                                      "c1:update", "c2:update", "new0:update", "new1:update", "new2:update"}));
}

// Steps until told to rest, then pauses its own fixed step; `other`, when given, is paused
// from inside this one's hook on its first step.
class Stepper : public pf::Component {
 public:
  Stepper(Journal& j, std::string tag, int steps, pf::Component* other = nullptr)
      : steps_(steps), j_(j), tag_(std::move(tag)), other_(other) {}
  void on_fixed_step(float) override {
    j_.events.push_back(tag_ + ":fixed");
    if (other_) std::exchange(other_, nullptr)->set_fixed_step_paused(true);
    if (--steps_ <= 0) set_fixed_step_paused(true);
  }
  int steps_;

 private:
  Journal& j_;
  std::string tag_;
  pf::Component* other_;
};

TEST_F(SceneFixture, PausedFixedStepsGetNoCallsUntilResumedInTheirPlace) {
  auto& a = make("a");
  auto& b = make("b");
  auto& c = make("c");
  auto& sc = c.add<Stepper>(journal, "c", 100);
  auto& sb = b.add<Stepper>(journal, "b", 1);
  auto& sa = a.add<Stepper>(journal, "a", 100, &sc);  // pauses c during its first step
  auto steps = [&] {
    journal.events.clear();
    scene.run_start_hooks();
    scene.run_fixed_step(1.0f / 240);
    return journal.events;
  };
  using Events = std::vector<std::string>;
  EXPECT_EQ(steps(), (Events{"a:fixed", "b:fixed", "c:fixed"}));  // c's pause waits for the next step
  EXPECT_TRUE(sb.fixed_step_paused());
  EXPECT_EQ(steps(), (Events{"a:fixed"}));
  sb.steps_ = 1;
  sb.set_fixed_step_paused(false);
  sc.set_fixed_step_paused(false);
  EXPECT_EQ(steps(), (Events{"a:fixed", "b:fixed", "c:fixed"}));
  // A paused component that goes, and one added while others are paused.
  scene.destroy(b);
  scene.flush_destroyed();
  auto& d = make("d");
  d.add<Stepper>(journal, "d", 100);
  EXPECT_EQ(steps(), (Events{"a:fixed", "c:fixed", "d:fixed"}));
  sa.set_fixed_step_paused(true);
  EXPECT_EQ(steps(), (Events{"c:fixed", "d:fixed"}));
}

TEST_F(SceneFixture, ShownStateFollowsReparentingAndTellsTheWholeSubtree) {
  auto& hidden = make("hidden");
  auto& shown = make("shown");
  hidden.set_shown(false);
  auto& child = make("child", &hidden);
  auto& grandchild = make("grandchild", &child);
  child.add<Recorder>(journal, "child");
  grandchild.add<Recorder>(journal, "grandchild");
  EXPECT_FALSE(grandchild.shown());
  journal.events.clear();
  child.set_parent(&shown);
  EXPECT_TRUE(child.shown());
  EXPECT_TRUE(grandchild.shown());
  child.set_parent(&hidden);
  EXPECT_FALSE(grandchild.shown());
  EXPECT_EQ(journal.events, (std::vector<std::string>{"child:shown", "grandchild:shown", "child:hidden",
                                                      "grandchild:hidden"}));
  frame();
  EXPECT_EQ(std::count(journal.events.begin(), journal.events.end(), "grandchild:update"), 0);
}

// A child made under a parent already marked for destruction outlives it, free-standing,
// shown by its own flag alone.
TEST_F(SceneFixture, ChildOfADestroyedParentBecomesFreeStanding) {
  auto& parent = make("parent");
  parent.set_shown(false);
  scene.destroy(parent);
  auto& child = make("late", &parent);
  child.add<Recorder>(journal, "late");
  EXPECT_FALSE(child.shown());
  const pf::ObjectRef ref = child.ref();
  frame();
  ASSERT_TRUE(ref.alive());
  EXPECT_EQ(child.parent(), nullptr);
  EXPECT_TRUE(child.shown());
  frame();
  EXPECT_EQ(std::count(journal.events.begin(), journal.events.end(), "late:update"), 1);
}

TEST_F(SceneFixture, HiddenObjectsAndTheirChildrenGetNoHooksAndAreToldOfTheChange) {
  auto& parent = make("parent");
  auto& child = make("child", &parent);
  child.add<Recorder>(journal, "child");
  frame();
  journal.events.clear();
  parent.set_shown(false);
  EXPECT_FALSE(child.shown());
  EXPECT_TRUE(child.shown_self());
  frame();
  parent.set_shown(true);
  frame();
  EXPECT_EQ(journal.events,
            (std::vector<std::string>{"child:hidden", "child:shown", "child:fixed", "child:update"}));
}

TEST_F(SceneFixture, AComponentMadeWhileHiddenStartsOnceItsObjectOrAnAncestorIsShown) {
  auto& parent = make("parent");
  parent.set_shown(false);
  auto& child = make("child", &parent);
  child.add<Recorder>(journal, "child");
  // Frames with nothing changed in between: still waiting, unstarted.
  frame();
  frame();
  EXPECT_EQ(journal.events, (std::vector<std::string>{"child:created"}));
  journal.events.clear();
  parent.set_shown(true);  // only the shown state moves: no object made or removed
  frame();
  EXPECT_EQ(journal.events, (std::vector<std::string>{"child:shown", "child:start", "child:fixed", "child:update"}));
}

TEST_F(SceneFixture, HidingAChildThatIsAlreadyHiddenByItsParentChangesNothing) {
  auto& parent = make("parent");
  auto& child = make("child", &parent);
  child.add<Recorder>(journal, "child");
  parent.set_shown(false);
  journal.events.clear();
  child.set_shown(false);  // already effectively hidden
  parent.set_shown(true);  // child stays hidden
  EXPECT_TRUE(journal.events.empty());
  EXPECT_FALSE(child.shown());
}

TEST_F(SceneFixture, DestructionWaitsForTheEndOfTheFrameAndTakesChildren) {
  auto& parent = make("parent");
  auto& child = make("child", &parent);
  child.add<Recorder>(journal, "child");
  const pf::ObjectRef pref = parent.ref();
  const pf::ObjectRef cref = child.ref();
  scene.destroy(pref);
  EXPECT_TRUE(pref.alive());  // still there until the frame ends
  EXPECT_TRUE(cref->destroy_pending());
  scene.flush_destroyed();
  EXPECT_FALSE(pref.alive());
  EXPECT_FALSE(cref.alive());
  EXPECT_EQ(journal.events.back(), "child:destroyed");
  EXPECT_EQ(scene.object_count(), 0u);
}

TEST_F(SceneFixture, StaleHandleNeverReachesTheObjectThatReusedItsSlot) {
  const pf::ObjectRef old = scene.create("old");
  scene.destroy(old);
  scene.flush_destroyed();
  const pf::ObjectRef fresh = scene.create("fresh");
  EXPECT_EQ(old.index(), fresh.index());
  EXPECT_EQ(old.get(), nullptr);
  ASSERT_NE(fresh.get(), nullptr);
  EXPECT_EQ(fresh->name(), "fresh");
}

// get() keeps answering nullptr for code that checks; reaching through the dead handle
// stops the program with a message that names it.
TEST_F(SceneFixture, ReachingThroughADeadHandleStopsWithAMessage) {
  const pf::ObjectRef old = scene.create("old");
  scene.destroy(old);
  scene.flush_destroyed();
  scene.create("fresh");  // takes the slot over
  EXPECT_EQ(old.get(), nullptr);
  EXPECT_DEATH((void)old->name(), "ObjectRef: dereferenced a handle whose object is gone \\(slot 0, generation 1\\)");
  EXPECT_DEATH((void)(*old).name(), "object is gone");
  EXPECT_DEATH((void)pf::ObjectRef{}->name(), "ObjectRef: dereferenced an empty handle");
}

TEST_F(SceneFixture, ObjectsCreatedDuringAStartHookAreStartedInTheSameFrame) {
  struct Spawner : pf::Component {
    Journal* j;
    explicit Spawner(Journal* jj) : j(jj) {}
    void on_start() override {
      auto ref = object().scene().create("spawned");
      ref->add<Recorder>(*j, "spawned");
    }
  };
  make("spawner").add<Spawner>(&journal);
  scene.run_start_hooks();
  EXPECT_EQ(journal.events, (std::vector<std::string>{"spawned:created", "spawned:start"}));
}

TEST_F(SceneFixture, AnObjectMarkedForDestructionGetsNoFurtherHooks) {
  struct Killer : pf::Component {
    pf::ObjectRef victim;
    void on_update(float) override { object().scene().destroy(victim); }
  };
  auto& killer = make("killer");
  auto& victim = make("victim");
  victim.add<Recorder>(journal, "victim");
  killer.add<Killer>().victim = victim.ref();
  frame();
  // The victim stays alive until the frame ends, but runs no logic once marked.
  EXPECT_EQ(journal.events, (std::vector<std::string>{"victim:created", "victim:start", "victim:fixed",
                                                      "victim:destroyed"}));
}

TEST_F(SceneFixture, DestroyScreenObjectsKeepsLongLivedObjectsAndTheirChildren) {
  auto& keep = make("keep");
  keep.set_keeps_across_screens(true);
  auto& kept_child = make("kept_child", &keep);
  auto& screen = make("screen");
  const auto screen_ref = screen.ref();
  const auto child_ref = kept_child.ref();
  scene.destroy_screen_objects();
  scene.flush_destroyed();
  EXPECT_TRUE(keep.ref().alive());
  EXPECT_TRUE(child_ref.alive());
  EXPECT_FALSE(screen_ref.alive());
}

}  // namespace

namespace {

// A timer a component may be given by another's work in the same frame.
class Timed : public pf::Component {
 public:
  void on_update(float) override {}
  bool awaits_time() const override { return due_; }
  bool due_ = false;
};

// Only polls: gives `target` a timer on its frame when told to.
class Poller : public pf::Component {
 public:
  explicit Poller(Timed* target = nullptr) : target_(target) {}
  void on_update(float) override {
    if (arm_ && target_) target_->due_ = true;
    arm_ = false;
  }
  bool awaits_time() const override { return false; }
  bool arm_ = false;

 private:
  Timed* target_;
};

// Per-frame work with no word on time: it is taken to wait on it.
class Plain : public pf::Component {
 public:
  void on_update(float) override {}
};

TEST_F(SceneFixture, TimeIsAwaitedWhileAShownComponentOrAMovingStepWaitsOnIt) {
  auto& timer_object = make("timer");
  auto& timer = timer_object.add<Timed>();
  auto& poller = make("poller").add<Poller>(&timer);  // updates after the timer
  frame();
  EXPECT_FALSE(scene.time_awaited()) << "nothing waits";

  poller.arm_ = true;
  frame();
  EXPECT_TRUE(scene.time_awaited()) << "a later component's work gave an earlier one a timer in this frame";
  timer.due_ = false;
  frame();
  EXPECT_FALSE(scene.time_awaited());

  auto& plain = make("plain");
  plain.add<Plain>();
  frame();
  EXPECT_TRUE(scene.time_awaited()) << "per-frame work that says nothing about time is taken to wait on it";
  plain.set_shown(false);
  frame();
  EXPECT_FALSE(scene.time_awaited()) << "a hidden object's work does not run, so it waits on nothing";

  auto& stepper = make("stepper").add<Stepper>(journal, "s", 2);
  frame();
  EXPECT_TRUE(scene.time_awaited()) << "an unpaused fixed step moves with time";
  frame();
  ASSERT_TRUE(stepper.fixed_step_paused());
  frame();
  EXPECT_FALSE(scene.time_awaited()) << "a paused fixed step waits on nothing";
}

}  // namespace
