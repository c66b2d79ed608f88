#pragma once
// The player's language as the system reports it, reduced to what the game tells apart.
#include <string>
#include <string_view>

namespace pf {

enum class Language {
  ChineseTraditional,  // zh_TW, zh_HK, zh_MO, zh-Hant...
  Chinese,             // zh with neither script nor a known region
  ChineseSimplified,   // zh_CN, zh_SG, zh-Hans...
  English,
  Other,
};

struct SystemLanguage {
  Language language = Language::Other;
  std::string code;  // the locale as reported ("zh_TW.UTF-8", "en-US"), empty if none
};

// Maps a POSIX locale ("zh_TW.UTF-8", "en_US@euro") or a BCP 47 tag ("zh-Hant-HK") to a
// language. A script subtag decides before a region; "C", "POSIX" and "" are Other.
Language language_from_locale(std::string_view locale);

// "ChineseTraditional", "English", ... for log lines.
std::string_view language_name(Language language);

}  // namespace pf
