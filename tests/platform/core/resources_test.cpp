/*
 * Checks how resource files are found under a root folder and how that root is chosen at start-up.
 * The lookup tests build small folder trees in temporary directories, fill in a search description
 * and compare the chosen root or the error text. The order of places is the given folder, the
 * environment variable, the share folder beside the executable, then the build tree. A last test
 * ties the executable path to the running test program.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/resources.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

TEST(Resources, FindsTheFirstExistingExtensionAndRefusesEscapes) {
  cptest::TempDir outer("cp-res");
  const auto root = outer / "root";
  std::filesystem::create_directories(root / "Sounds/PinBallGame");
  std::ofstream(root / "Sounds/PinBallGame/mar1.ogg") << "x";
  std::ofstream(root / "Sounds/PinBallGame/mar1.wav") << "x";
  // This file really exists one level above the root, so the two lookups that aim at it below can
  // fail only because they leave the root.
  std::ofstream(root.parent_path() / "outside.wav") << "x";
  // The root is shared by the whole process, so the old value is kept and put back as the last
  // step.
  const auto saved = pf::resource_root();
  pf::set_resource_root(root);

  // Both files exist, so the order of the extension list decides: .wav is listed first and wins.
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

// A root holding the two files the lookups below require.
void fill_root(const std::filesystem::path& root) {
  std::filesystem::create_directories(root / "Fonts");
  std::ofstream(root / "English.txt") << "x";
  std::ofstream(root / "Fonts/cjk.otf") << "x";
}

// The font may have either extension. fill_root writes only the .otf, the second choice, so the
// check has to go on after .ttc is not found.
std::vector<pf::RequiredResource> required() {
  return {{"English.txt"}, {"Fonts/cjk", {".ttc", ".otf"}}};
}

// Each case: which places exist and are complete, and which one must be taken.
TEST(ResourceRootLookup, TakesTheFirstPlaceInOrderAndRefusesIncompleteOnes) {
  cptest::TempDir dir("cp-res-lookup");
  // The share folder is found from the executable's place: from prefix/bin/game, one level up from
  // bin and then share/game. The executable itself is never created here, only its path is used.
  const auto given = dir / "given", env = dir / "env", prefix_share = dir / "prefix/share/game",
             build = dir / "build/resources", exe = dir / "prefix/bin/game";
  struct Case {
    const char* name;
    bool given, env, share, build;
    bool share_incomplete;
    std::filesystem::path want;  // empty: an error
    const char* error_part;
  };
  const Case cases[] = {
      {"option first", true, true, true, true, false, given, ""},
      {"environment next", false, true, true, true, false, env, ""},
      {"beside the executable", false, false, true, true, false, prefix_share, ""},
      {"build tree last", false, false, false, true, false, build, ""},
      {"nothing anywhere", false, false, false, false, false, {}, "looked in"},
      {"an incomplete install does not fall back", false, false, true, true, true, {}, "lacks Fonts/cjk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one temporary directory, so each starts by clearing what the row before it
    // built.
    std::filesystem::remove_all(dir / "given");
    std::filesystem::remove_all(dir / "env");
    std::filesystem::remove_all(dir / "prefix");
    std::filesystem::remove_all(dir / "build");
    if (c.given) fill_root(given);
    if (c.env) fill_root(env);
    if (c.share) fill_root(prefix_share);
    // The share folder then exists but lacks its font, while the build tree is complete. The
    // lookup must report the gap and not move on to the build tree.
    if (c.share_incomplete) std::filesystem::remove(prefix_share / "Fonts/cjk.otf");
    if (c.build) fill_root(build);
    cptest::ScopedEnv var("CP_TEST_RESOURCES", c.env ? std::optional<std::string>(env.string()) : std::nullopt);
    pf::ResourceSearch s;
    s.given = c.given ? given.string() : "";
    s.env_var = "CP_TEST_RESOURCES";
    s.share_name = "game";
    s.required = required();
    s.executable = exe;
    s.build_root = build;
    const pf::ResourceRootChoice got = pf::locate_resource_root(s);
    EXPECT_EQ(got.root, c.want) << got.error;
    EXPECT_EQ(got.ok(), !c.want.empty());
    EXPECT_NE(got.error.find(c.error_part), std::string::npos) << got.error;
    // The error has to fit on one line, even when it lists several places.
    EXPECT_EQ(got.error.find('\n'), std::string::npos);
  }
}

// A folder named on purpose is never swapped for another one that happens to work.
TEST(ResourceRootLookup, ANamedFolderThatIsMissingOrIncompleteIsAnError) {
  cptest::TempDir dir("cp-res-named");
  // The build tree is complete, so a lookup that wrongly fell back would succeed here and be
  // noticed.
  fill_root(dir / "build");
  fill_root(dir / "partial");
  std::filesystem::remove(dir / "partial/English.txt");
  // The first folder is never created; the second exists but has lost English.txt.
  for (const std::string& named : {(dir / "absent").string(), (dir / "partial").string()}) {
    for (bool by_env : {false, true}) {
      SCOPED_TRACE(named + (by_env ? " by the environment" : " by the option"));
      cptest::ScopedEnv var("CP_TEST_RESOURCES", by_env ? std::optional<std::string>(named) : std::nullopt);
      pf::ResourceSearch s;
      s.given = by_env ? "" : named;
      s.env_var = "CP_TEST_RESOURCES";
      s.share_name = "game";
      s.required = required();
      s.executable = dir / "bin/game";
      s.build_root = dir / "build";
      const pf::ResourceRootChoice got = pf::locate_resource_root(s);
      EXPECT_FALSE(got.ok());
      EXPECT_TRUE(got.root.empty());
      EXPECT_NE(got.error.find(named), std::string::npos) << got.error;
      // The error must name the setting the folder came from, the variable or the option, so that
      // the user knows which one to correct.
      EXPECT_NE(got.error.find(by_env ? "CP_TEST_RESOURCES" : "--resources"), std::string::npos) << got.error;
    }
  }
}

TEST(ResourceRootLookup, TheExecutablePathIsThisProgram) {
  const auto exe = pf::executable_path();
  ASSERT_FALSE(exe.empty());
  EXPECT_TRUE(std::filesystem::is_regular_file(exe));
  // This is the file name of the test binary, so renaming the build target means changing it here
  // too.
  EXPECT_EQ(exe.filename(), "platform_core_tests");
}

}  // namespace
