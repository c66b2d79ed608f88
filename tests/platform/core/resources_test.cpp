#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/resources.h"
#include "support/temp_dir.h"

namespace {

TEST(Resources, FindsTheFirstExistingExtensionAndRefusesEscapes) {
  cptest::TempDir outer("cp-res");
  const auto root = outer / "root";
  std::filesystem::create_directories(root / "Sounds/PinBallGame");
  std::ofstream(root / "Sounds/PinBallGame/mar1.ogg") << "x";
  std::ofstream(root / "Sounds/PinBallGame/mar1.wav") << "x";
  std::ofstream(root.parent_path() / "outside.wav") << "x";
  const auto saved = pf::resource_root();
  pf::set_resource_root(root);

  auto wav = pf::find_resource("Sounds/PinBallGame/mar1", {".wav", ".ogg"});
  ASSERT_TRUE(wav);
  EXPECT_EQ(wav->filename(), "mar1.wav");
  EXPECT_EQ(pf::find_resource("Sounds/PinBallGame/mar1", {".ogg"})->filename(), "mar1.ogg");
  EXPECT_FALSE(pf::find_resource("Sounds/PinBallGame/missing", {".wav"}));
  EXPECT_FALSE(pf::find_resource("../outside", {".wav"}));
  EXPECT_FALSE(pf::find_resource((root.parent_path() / "outside").string(), {".wav"}));
  EXPECT_FALSE(pf::find_resource("", {".wav"}));
  EXPECT_FALSE(pf::find_resource("Sounds", {""}));  // a folder is not a resource

  pf::set_resource_root(saved);
}

}  // namespace
