// The language files the game ships, as the build copies them into the resource root: each
// holds a text for every caption key the screens use (the shared ones and each game's, as
// its entry in the table of games lists them), and nothing else.
#include <gtest/gtest.h>

#include <set>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "game/games.h"
#include "game/screens/caption_keys.h"
#include "game/screens/language_mar.h"
#include "support/game_boards.h"

namespace {

struct ShippedCase {
  const char* resource;
  const char* system;  // a system language that selects it
  // The language asked for when the table is created, which the system language is expected to
  // override.
  pf::Language template_default;
};
// GoogleTest finds this by its name and signature, and prints the resource name in failure
// messages instead of the raw bytes of the case.
void PrintTo(const ShippedCase& c, std::ostream* os) { *os << c.resource; }

class ShippedLanguageFile : public cptest::GameTest, public ::testing::WithParamInterface<ShippedCase> {};

TEST_P(ShippedLanguageFile, HoldsEveryCaptionKeyAndNoOther) {
  const ShippedCase& c = GetParam();
  options().language_override = c.system;
  const std::vector<std::string_view> all = games::CaptionKeys();
  const pf::ObjectRef ref = CreateLanguageMar(engine(), c.template_default, all);
  const LanguageMar& table = *scene().get(ref)->get<LanguageMar>();
  ASSERT_EQ(pf::language_name(table.CurrentLanguage()), c.resource);

  for (const pf::LogLine& line : log().lines())
    EXPECT_NE(line.level, pf::LogLevel::Warning) << line.text;

  const std::set<std::string_view> keys(all.begin(), all.end());
  EXPECT_EQ(keys.size(), all.size()) << "a caption key is listed twice";
  for (const std::string_view key : all) {
    const std::optional<std::string> text = table.GetTest(key);
    ASSERT_TRUE(text.has_value()) << c.resource << " has no text for " << key;
    EXPECT_FALSE(text->empty()) << c.resource << ": " << key;
    EXPECT_EQ(text->find('\r'), std::string::npos) << c.resource << ": " << key << " (saved with CR LF?)";
  }
  for (const auto& [key, text] : table.Dict())
    EXPECT_TRUE(keys.count(key)) << c.resource << " holds " << key << ", which no screen uses";
}

// The default is English in every row, so the two Chinese files can only be reached through the
// system language.
INSTANTIATE_TEST_SUITE_P(
    Files, ShippedLanguageFile,
    ::testing::Values(ShippedCase{"ChineseTraditional", "zh_TW", pf::Language::English},
                      ShippedCase{"Chinese", "zh", pf::Language::English},
                      ShippedCase{"English", "en_US", pf::Language::English}),
    [](const ::testing::TestParamInfo<ShippedCase>& row) { return std::string(row.param.resource); });

}  // namespace
