#pragma once
// The language table of the fixed captions. One long-lived LanguageMar picks the language
// from the system's when it is created and loads that language's text resource, a file of
// "key:text" lines named after the language ("ChineseTraditional", "Chinese", else the
// template's default). Labels read it through LoadWord.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/game_session.h"
#include "game/screens/caption_keys.h"
#include "platform/device/language.h"
#include "platform/scene/component.h"
#include "platform/scene/object_ref.h"

namespace pf {
struct Engine;
}

class LanguageMar : public pf::Component {
 public:
  // `language` is the template's default, used unless the system is set to Traditional
  // Chinese or to generic Chinese. `keys` are the caption keys the loaded file is held to.
  explicit LanguageMar(pf::Language default_language = pf::Language::English,
                       std::vector<std::string_view> keys = {Caption::All.begin(), Caption::All.end()})
      : language(default_language), keys_(keys.begin(), keys.end()) {}
  ~LanguageMar() override;

  // The table in use in the run of `engine`; nullptr before one is created or after it is
  // gone.
  static LanguageMar* Instance(const pf::Engine& engine);

  // The text stored for `key`, or nothing.
  std::optional<std::string> GetTest(std::string_view key) const;
  // Reads the resource of `language` into the table, adding to what it holds.
  void LoadLanguage();

  // Whether the load already said that `key`, a caption key, has no text (labels that show
  // it need not say so again).
  bool KeyReportedMissing(std::string_view key) const;

  pf::Language CurrentLanguage() const { return language; }
  const std::map<std::string, std::string, std::less<>>& Dict() const { return dict; }

  void on_created() override;
  void on_destroyed() override;

 private:
  // Where this table published itself, so it can withdraw without reaching the engine.
  LanguageMarBoard* board_ = nullptr;
  pf::Language language;
  std::vector<std::string> keys_;
  std::map<std::string, std::string, std::less<>> dict;
  std::set<std::string, std::less<>> reported_keys;

  // One warning naming the file and counting the caption keys the table lacks.
  void ReportCaptionsWithoutText(const std::string& file, std::string_view problem);
};

// Chinese texts (0) for Traditional and generic Chinese systems, English (1) for every other,
// simplified Chinese included: the rule the start-up sequence sets GsData.LanguageMode by.
int32_t LanguageModeFor(pf::Language system_language);

// A long-lived object holding the table, made before any screen; its file is held to `keys`
// (the app hands it the shared keys and every game's).
pf::ObjectRef CreateLanguageMar(pf::Engine& engine, pf::Language default_language = pf::Language::English,
                                std::vector<std::string_view> keys = {Caption::All.begin(), Caption::All.end()});
