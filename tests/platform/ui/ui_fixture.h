/*
 * Wires a bare engine to its own scene and UI system, then gives each test an empty resource root
 * with a Sprites folder in it. The root is shared by the whole process, so SetUp saves the old one
 * and TearDown puts it back. Sprites are dropped after both switches, so none cached under one
 * root is served under the other.
 */
#pragma once
// A scene with a UI system, and a temporary resource root removed afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/core/resources.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/ui/sprites.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace pf::test {

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() : scene_(engine_), ui_(scene_) {
    engine_.scene = &scene_;
    engine_.ui = &ui_;
  }

  void SetUp() override {
    old_root_ = resource_root();
    std::random_device rd;
    root_ = std::filesystem::temp_directory_path() / ("pf-ui-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(root_ / "Sprites");
    set_resource_root(root_);
    clear_sprite_cache();
  }
  void TearDown() override {
    set_resource_root(old_root_);
    clear_sprite_cache();
    // With an error code remove_all does not throw, so a folder that cannot be deleted leaves the
    // test's result alone.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // A control: an object at local (x, y) with a UiRect.
  Object& control(const std::string& name, Vec2 at, Vec2 size = {100, 100}, int order = 0,
                  Object* parent = nullptr) {
    Object& o = *scene_.create(name, parent);
    o.set_local_position({at.x, at.y, 0});
    o.add<UiRect>(UiRectDef{.size = size, .order = order});
    return o;
  }

  Engine engine_;
  Scene scene_;
  UiSystem ui_;
  std::filesystem::path root_;
  std::filesystem::path old_root_;
};

}  // namespace pf::test
