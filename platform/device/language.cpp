/*
 * Maps locale strings to the game's languages and picks the one in force. The override setter and
 * the system lookup both go through the same tag splitter, so case, "-" or "_" and encoding
 * suffixes make no difference. A stored override wins; otherwise SDL's preferred locales are
 * tried, then the environment. The first entry that names a language is final, even when it maps
 * to Other: French before English gives Other.
 */
#include "platform/device/language.h"

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "platform/core/log.h"
#include "platform/device/device.h"

namespace pf {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// "zh_Hant_TW.UTF-8@x" -> {"zh", "hant", "tw"}: encoding and modifier dropped, lower case.
std::vector<std::string> subtags(std::string_view locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  std::vector<std::string> out;
  size_t start = 0;
  // The "<=" makes an empty string still yield one empty tag, so callers can read tags[0]
  // unchecked.
  while (start <= locale.size()) {
    const size_t end = std::min(locale.find_first_of("-_", start), locale.size());
    out.push_back(lower(locale.substr(start, end - start)));
    start = end + 1;
  }
  return out;
}

// Script tags get a full pass before regions, so "zh_Hant_CN" is Traditional despite its "cn".
// With neither, as in plain "zh", the result is the unspecific Chinese.
Language chinese_variant(const std::vector<std::string>& tags) {
  for (size_t i = 1; i < tags.size(); ++i) {
    if (tags[i] == "hant") return Language::ChineseTraditional;
    if (tags[i] == "hans") return Language::ChineseSimplified;
  }
  for (size_t i = 1; i < tags.size(); ++i) {
    const auto& t = tags[i];
    if (t == "tw" || t == "hk" || t == "mo") return Language::ChineseTraditional;
    if (t == "cn" || t == "sg") return Language::ChineseSimplified;
  }
  return Language::Chinese;
}

// A locale that names a language: not empty and not the portable "C" / "POSIX" one.
bool names_a_language(std::string_view code) {
  const auto tags = subtags(code);
  return !tags[0].empty() && tags[0] != "c" && tags[0] != "posix";
}

}  // namespace

Language language_from_locale(std::string_view locale) {
  const auto tags = subtags(locale);
  if (tags[0] == "zh") return chinese_variant(tags);
  if (tags[0] == "en") return Language::English;
  return Language::Other;
}

std::string_view language_name(Language language) {
  switch (language) {
    case Language::ChineseTraditional: return "ChineseTraditional";
    case Language::Chinese: return "Chinese";
    case Language::ChineseSimplified: return "ChineseSimplified";
    case Language::English: return "English";
    case Language::Other: return "Other";
  }
  return "Other";
}

bool Device::set_language_override(std::string code) {
  // An empty code passes and removes the override; a rejected one also drops any override set
  // earlier.
  if (!code.empty() && language_from_locale(code) == Language::Other) {
    log_warning("language \"" + code + "\" is not one the game knows; using the system language");
    language_override_.clear();
    return false;
  }
  language_override_ = std::move(code);
  return true;
}

SystemLanguage Device::system_language() const {
  if (!language_override_.empty())
    return {language_from_locale(language_override_), language_override_};

  std::string first_seen;
  auto consider = [&](std::string code) -> bool {
    // Kept even if rejected, so the final fallback can still report a code such as "C".
    if (first_seen.empty()) first_seen = code;
    return names_a_language(code);
  };

  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    std::string found;
    for (const SDL_Locale* l = locales; l->language; ++l) {
      std::string code = l->language;
      if (l->country) code += std::string("_") + l->country;
      if (consider(code)) {
        found = std::move(code);
        break;
      }
    }
    // The list is the caller's to free; `found` holds its own copy of the text.
    SDL_free(locales);
    if (!found.empty()) return {language_from_locale(found), found};
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value && consider(value)) return {language_from_locale(value), value};
  }
  return {Language::Other, first_seen};
}

}  // namespace pf
