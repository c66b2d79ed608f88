/*
 * Checks objects as a tree: positions summed through parents, reparenting, lookup by name and
 * component type, and the name tag. Each test builds small trees in the fixture's scene, changes
 * them and reads the result at once. No frame runs and nothing is flushed, so the expectations
 * cover immediate effects only.
 */
#include <gtest/gtest.h>

#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"

namespace {

struct HierarchyFixture : ::testing::Test {
  pf::Engine engine;
  pf::Scene scene{engine};
  HierarchyFixture() { engine.scene = &scene; }
};

TEST_F(HierarchyFixture, WorldPositionAddsParentsAndSetPositionInvertsIt) {
  auto& root = *scene.create("root").get();
  auto& mid = *scene.create("mid", &root).get();
  auto& leaf = *scene.create("leaf", &mid).get();
  root.set_local_position({100, 200, 0});
  mid.set_local_position({10, 20, 4});
  leaf.set_local_position({1, 2, 0});
  EXPECT_EQ(leaf.position(), (pf::Vec3{111, 222, 4}));
  leaf.set_position({0, 0, 4});
  // The parents add up to (110, 220, 4), so the world target (0, 0, 4) needs this local offset.
  EXPECT_EQ(leaf.local_position(), (pf::Vec3{-110, -220, 0}));
  EXPECT_EQ(leaf.position(), (pf::Vec3{0, 0, 4}));
}

TEST_F(HierarchyFixture, ReparentingCanKeepTheWorldPosition) {
  auto& a = *scene.create("a").get();
  auto& b = *scene.create("b").get();
  auto& c = *scene.create("c", &a).get();
  a.set_local_position({50, 0, 0});
  b.set_local_position({0, 70, 0});
  c.set_local_position({5, 5, 0});
  // The child stands at (55, 5, 0) in the world; under b at (0, 70, 0) it stays there only if its
  // local position becomes (55, -65, 0).
  c.set_parent(&b, /*keep_world=*/true);
  EXPECT_EQ(c.position(), (pf::Vec3{55, 5, 0}));
  EXPECT_TRUE(a.children().empty());
  ASSERT_EQ(b.children().size(), 1u);
  c.set_parent(nullptr);
  EXPECT_EQ(c.parent(), nullptr);
  EXPECT_TRUE(b.children().empty());
}

TEST_F(HierarchyFixture, FindChildSearchesDepthFirstAndSceneFindSkipsDoomedObjects) {
  auto& root = *scene.create("root").get();
  auto& a = *scene.create("a", &root).get();
  scene.create("target", &a);
  scene.create("target", &root);
  // Going down into a before root's second child finds the deeper target; a breadth-first search
  // would return the one directly under root.
  EXPECT_EQ(root.find_child("target")->parent(), &a);
  EXPECT_EQ(root.find_child("missing"), nullptr);

  auto first = scene.create("dup");
  auto second = scene.create("dup");
  EXPECT_EQ(scene.find("dup"), first.get());
  scene.destroy(first);
  // No flush has run, so the first object is passed over because it is marked, not because it is
  // gone.
  EXPECT_EQ(scene.find("dup"), second.get());
}

TEST_F(HierarchyFixture, ComponentsAreFoundByType) {
  struct A : pf::Component {};
  struct B : pf::Component {};
  struct A2 : A {};
  auto& o = *scene.create("o").get();
  auto& child = *scene.create("child", &o).get();
  o.add<A>();
  o.add<A2>();
  child.add<B>();
  EXPECT_NE(o.get<A>(), nullptr);
  // A2 derives from A, so it counts as an A too.
  EXPECT_EQ(o.get_all<A>().size(), 2u);
  EXPECT_EQ(o.get<B>(), nullptr);
  EXPECT_NE(o.find_in_tree<B>(), nullptr);
  EXPECT_EQ(&o.get<A>()->object(), &o);
}

// The tag is worked out from the name, so only a rename may drop it; moving, hiding or
// reparenting keeps it.
TEST_F(HierarchyFixture, NameTagIsKeptUntilTheObjectIsRenamed) {
  auto& parent = *scene.create("parent").get();
  auto& o = *scene.create("piece").get();
  EXPECT_EQ(o.name_tag(), pf::Object::kNoNameTag);
  o.set_name_tag(0x0305);
  o.set_position({10, 20, 4});
  o.set_shown(false);
  o.set_parent(&parent);
  EXPECT_EQ(o.name_tag(), 0x0305);
  o.set_name("piece");
  EXPECT_EQ(o.name_tag(), pf::Object::kNoNameTag) << "even the same name again clears it";
  o.set_name_tag(0);
  o.set_name("other");
  EXPECT_EQ(o.name_tag(), pf::Object::kNoNameTag);
  EXPECT_EQ(parent.name_tag(), pf::Object::kNoNameTag);
}

}  // namespace
