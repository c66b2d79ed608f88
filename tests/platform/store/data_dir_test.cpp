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
  // In xdg and home, nullopt leaves the variable unset while "" sets it to an empty value; the
  // rows use both because each has to fall through to HOME.
  struct Case {
    const char* name;
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    // Empty means no override. A given override is expected back as it stands, even the relative
    // "save", whereas "/xdg/data" gains the "candy-pinball" folder.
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
    // Both variables are replaced in every row, so neither the machine's own environment nor the
    // previous row can decide the result.
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(PreferenceStore::default_data_dir(c.override_dir), std::filesystem::path(c.expected));
  }
}

}  // namespace
}  // namespace pf
