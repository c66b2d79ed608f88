/*
 * Checks that a builder registered under a path yields a new object tree on each spawn, and that
 * an unknown path yields an empty handle and one logged error. The fixture registers a builder
 * that adds a component to the root it is handed and hangs a child under it; the tests spawn
 * through the engine, which needs both its scene and its templates pointer set first.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"

namespace {

struct Marker : pf::Component {
  int value = 0;
};

struct TemplatesFixture : ::testing::Test {
  pf::Engine engine;
  pf::Scene scene{engine};
  pf::Templates templates;
  TemplatesFixture() {
    engine.scene = &scene;
    engine.templates = &templates;
    pf::set_log_to_stderr(false);
    templates.add("Prefabs/Thing", [](pf::Engine& e, pf::Object& root) {
      root.add<Marker>().value = 7;
      e.scene->create("part", &root)->set_local_position({1, 0, 0});
    });
  }
};

TEST_F(TemplatesFixture, BuildMakesAFreeStandingTreeNamedAfterThePath) {
  auto ref = engine.spawn("Prefabs/Thing", {10, 20, 4});
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->name(), "Thing");
  EXPECT_EQ(ref->parent(), nullptr);
  EXPECT_EQ(ref->position(), (pf::Vec3{10, 20, 4}));
  ASSERT_NE(ref->get<Marker>(), nullptr);
  EXPECT_EQ(ref->get<Marker>()->value, 7);
  // The part sits one unit along x from its root, so 10 + 1 gives 11.
  EXPECT_EQ(ref->find_child("part")->position(), (pf::Vec3{11, 20, 4}));
}

TEST_F(TemplatesFixture, EachBuildIsIndependent) {
  auto a = engine.spawn("Prefabs/Thing");
  auto b = engine.spawn("Prefabs/Thing");
  a->get<Marker>()->value = 1;
  EXPECT_EQ(b->get<Marker>()->value, 7);
  // Two builds of a root and its part make four objects.
  EXPECT_EQ(scene.object_count(), 4u);
}

TEST_F(TemplatesFixture, UnknownPathLogsAnErrorAndBuildsNothing) {
  pf::LogCapture capture;
  auto ref = engine.spawn("Prefabs/Nope");
  EXPECT_FALSE(ref);
  EXPECT_TRUE(capture.contains("template not found: Prefabs/Nope"));
  EXPECT_EQ(capture.lines().at(0).level, pf::LogLevel::Error);
  EXPECT_EQ(scene.object_count(), 0u);
}

}  // namespace
