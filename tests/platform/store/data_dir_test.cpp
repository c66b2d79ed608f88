// Where the store lives when the command line does not say.
#include <gtest/gtest.h>

#include "support/scoped_env.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/store/preference_store.h"

namespace pf {
namespace {

using cptest::ScopedEnv;

// Sets (or unsets) an environment variable for one scope.

TEST(DefaultDataDir, FollowsOverrideThenXdgThenHome) {
  struct Case {
    const char* name;
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string override_dir;
    std::string expected;
  };
  const Case cases[] = {
      {"xdg wins over home", "/xdg/data", "/home/p", "", "/xdg/data/candy-pinball"},
      {"override wins over all", "/xdg/data", "/home/p", "/custom/dir", "/custom/dir"},
      {"no xdg uses home", std::nullopt, "/home/p", "", "/home/p/.local/share/candy-pinball"},
      {"empty xdg uses home", "", "/home/p", "", "/home/p/.local/share/candy-pinball"},
      {"relative xdg is ignored", "rel/data", "/home/p", "", "/home/p/.local/share/candy-pinball"},
      {"override without any variable", std::nullopt, std::nullopt, "save", "save"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    std::string note = "stale";
    EXPECT_EQ(PreferenceStore::default_data_dir(c.override_dir, &note), std::filesystem::path(c.expected));
    EXPECT_EQ(note, "") << "a warning where the folder is the user's own";
  }
}

// With nowhere of the user's own the folder is in the current one: named in full, and said.
TEST(DefaultDataDir, WithoutXdgOrHomeNamesTheFolderInTheCurrentOne) {
  for (const char* home : {"", "unset"}) {
    SCOPED_TRACE(home);
    ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    ScopedEnv home_var("HOME", std::string(home) == "unset" ? std::nullopt : std::optional<std::string>(home));
    std::string note;
    const std::filesystem::path dir = PreferenceStore::default_data_dir({}, &note);
    EXPECT_EQ(dir, std::filesystem::current_path() / "candy-pinball");
    EXPECT_NE(note.find(dir.string()), std::string::npos) << note;
    EXPECT_NE(note.find("neither XDG_DATA_HOME nor HOME is set"), std::string::npos) << note;
  }
}

}  // namespace
}  // namespace pf
