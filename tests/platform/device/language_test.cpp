// Locale codes to languages, and where the system language comes from.
#include <gtest/gtest.h>

#include "support/scoped_env.h"

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/core/log.h"
#include "platform/device/device.h"

namespace pf {
namespace {

using cptest::ScopedEnv;

TEST(LanguageFromLocale, MapsPosixLocalesAndLanguageTags) {
  struct Case {
    const char* locale;
    Language expected;
  };
  // A script tag decides first, as in zh-Hans-HK. Without one the region does: TW, HK and MO mean
  // traditional, CN and SG simplified, and zh with another region or none stays plain Chinese.
  // Letter case, the separator, an encoding after the dot and a modifier after the @ make no
  // difference. The language part must match as a whole, so zhx and eng are Other.
  const Case cases[] = {
      {"zh_TW.UTF-8", Language::ChineseTraditional},
      {"zh_TW", Language::ChineseTraditional},
      {"zh_HK", Language::ChineseTraditional},
      {"zh_MO.Big5", Language::ChineseTraditional},
      {"zh-Hant", Language::ChineseTraditional},
      {"zh-Hant-HK", Language::ChineseTraditional},
      {"zh_Hant_TW", Language::ChineseTraditional},
      {"ZH-tw", Language::ChineseTraditional},
      {"zh-Hant-CN", Language::ChineseTraditional},  // the script decides, not the region
      {"zh-Hans-HK", Language::ChineseSimplified},
      {"zh_CN.UTF-8", Language::ChineseSimplified},
      {"zh_SG", Language::ChineseSimplified},
      {"zh-Hans", Language::ChineseSimplified},
      {"zh", Language::Chinese},
      {"zh.UTF-8", Language::Chinese},
      {"zh_MY", Language::Chinese},
      {"en_US.UTF-8", Language::English},
      {"en", Language::English},
      {"en-GB", Language::English},
      {"en_IE@euro", Language::English},
      {"C", Language::Other},
      {"C.UTF-8", Language::Other},
      {"POSIX", Language::Other},
      {"", Language::Other},
      {"ja_JP.UTF-8", Language::Other},
      {"zhx", Language::Other},  // not zh, only starts like it
      {"eng", Language::Other},
      {"_TW", Language::Other},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(language_from_locale(c.locale), c.expected)
        << "\"" << c.locale << "\" gave " << language_name(language_from_locale(c.locale));
  }
}


// Sets the platform's preferred-locale list through SDL's own override for one scope.
class ScopedPreferredLocales {
 public:
  explicit ScopedPreferredLocales(const char* csv) { SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, csv); }
  ~ScopedPreferredLocales() { SDL_ResetHint(SDL_HINT_PREFERRED_LOCALES); }
  // Not copyable, since the first copy to be destroyed would reset the hint while the other still
  // relied on it.
  ScopedPreferredLocales(const ScopedPreferredLocales&) = delete;
  ScopedPreferredLocales& operator=(const ScopedPreferredLocales&) = delete;
};

TEST(SystemLanguage, PrefersOverrideThenPlatformListThenEnvironment) {
  struct Case {
    const char* name;
    const char* preferred;  // SDL's list; "" for none
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    const char* override_code;
    Language expected;
    // The code is expected exactly as its source spelled it, encoding included. If POSIX is all
    // there is, the language is Other but the code is still reported.
    const char* expected_code;
  };
  // The order under test is a known override, then the platform's list, then LC_ALL, LC_MESSAGES
  // and LANG. An entry of C does not end the search: the list "C,zh_HK" gives zh_HK, and C in
  // LC_ALL lets LANG decide. An override that names no known language is passed over in the same
  // way.
  const Case cases[] = {
      {"platform list first", "zh_TW,en_US", "en_US.UTF-8", nullptr, nullptr, "", Language::ChineseTraditional,
       "zh_TW"},
      {"platform list skips C", "C,zh_HK", nullptr, nullptr, nullptr, "", Language::ChineseTraditional, "zh_HK"},
      {"LC_ALL before LANG", "", "zh_CN.UTF-8", nullptr, "en_US.UTF-8", "", Language::ChineseSimplified,
       "zh_CN.UTF-8"},
      {"LC_MESSAGES before LANG", "", nullptr, "zh_TW.UTF-8", "en_US.UTF-8", "", Language::ChineseTraditional,
       "zh_TW.UTF-8"},
      {"empty LC_ALL is unset", "", "", nullptr, "en_GB.UTF-8", "", Language::English, "en_GB.UTF-8"},
      {"C in LC_ALL is skipped", "", "C", nullptr, "zh_TW.UTF-8", "", Language::ChineseTraditional,
       "zh_TW.UTF-8"},
      {"nothing at all", "", nullptr, nullptr, nullptr, "", Language::Other, ""},
      {"only POSIX", "", "POSIX", nullptr, nullptr, "", Language::Other, "POSIX"},
      {"override wins", "zh_TW", "zh_TW.UTF-8", nullptr, nullptr, "en", Language::English, "en"},
      {"override keeps raw code", "en_US", nullptr, nullptr, nullptr, "zh-Hant-HK", Language::ChineseTraditional,
       "zh-Hant-HK"},
      {"unknown override leaves the system's", "en_US", nullptr, nullptr, nullptr, "fr_FR", Language::English,
       "en_US"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every source is pinned for each row, also those the row does not use; otherwise the locale
    // of the machine running the tests could decide the result. The guards go out of scope at the
    // end of the iteration, before the next row sets its own values.
    ScopedPreferredLocales preferred(c.preferred);
    ScopedEnv lc_all("LC_ALL", c.lc_all);
    ScopedEnv lc_messages("LC_MESSAGES", c.lc_messages);
    ScopedEnv lang("LANG", c.lang);
    ScopedEnv language("LANGUAGE", nullptr);
    Device device;
    device.set_language_override(c.override_code);
    const SystemLanguage got = device.system_language();
    EXPECT_EQ(got.language, c.expected) << language_name(got.language);
    EXPECT_EQ(got.code, c.expected_code);
  }
}

TEST(SystemLanguage, ClearingTheOverrideReturnsToTheSystem) {
  // The system's language differs from the override's, so the two checks can tell which of them
  // was used.
  ScopedPreferredLocales preferred("zh_HK");
  Device device;
  device.set_language_override("en_US");
  EXPECT_EQ(device.system_language().language, Language::English);
  device.set_language_override("");
  EXPECT_EQ(device.system_language().language, Language::ChineseTraditional);
}

TEST(SystemLanguage, AnOverrideNamingNoLanguageWeKnowIsOneWarningAndTheSystemsIsUsed) {
  struct Case {
    const char* code;
    bool known;
  };
  const Case cases[] = {
      {"fr_FR", false}, {"xx", false}, {"C", false}, {"POSIX", false}, {"--", false},
      {"en", true},     {"zh_CN", true}, {"zh-Hant", true}, {"EN_gb.UTF-8", true},
  };
  // Half of the rows cause a warning on purpose, so log output to stderr is switched off for the
  // loop and back on after it.
  set_log_to_stderr(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // No row uses zh_TW as its code, so the code shows whether the override or the system was
    // taken. For zh-Hant the language alone would not tell, as both are traditional Chinese.
    ScopedPreferredLocales preferred("zh_TW");
    Device device;
    // Starts after the device exists, so only lines written by the two calls below are counted.
    LogCapture log;
    EXPECT_EQ(device.set_language_override(c.code), c.known);
    const SystemLanguage got = device.system_language();
    if (c.known) {
      EXPECT_TRUE(log.lines().empty());
      EXPECT_EQ(got.code, c.code);
    } else {
      // Counted after both calls: the warning comes once, and asking for the language does not
      // repeat it. It must be an ASSERT, because the next checks read the first line.
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
      EXPECT_EQ(log.lines()[0].text,
                std::string("language \"") + c.code + "\" is not one the game knows; using the system language");
      EXPECT_EQ(got.language, Language::ChineseTraditional);
      EXPECT_EQ(got.code, "zh_TW");
    }
  }
  set_log_to_stderr(true);
}

}  // namespace
}  // namespace pf
