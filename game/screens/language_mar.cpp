/*
 * Picks a language, loads its text file into a map and answers lookups by key. Creation publishes
 * the table on the session's board, chooses the language and loads, in that order; the load then
 * checks the map against the expected keys and remembers the lacking ones, so labels can ask
 * whether a gap was already reported. A failed read leaves the map as it was.
 */
#include "game/screens/language_mar.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "game/data/game_session.h"
#include "game/screens/caption_keys.h"
#include "game/screens/language_text.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/device/device.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"

namespace {

enum class ReadResult { Read, Missing, Unreadable };

// The whole file; a file that exists but cannot be read is told apart from none.
ReadResult ReadTextFile(const std::filesystem::path& path, std::string& text) {
  // The error code keeps the checks from throwing; a path whose existence cannot be determined
  // counts as Missing.
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return ReadResult::Missing;
  if (!std::filesystem::is_regular_file(path, ec)) return ReadResult::Unreadable;
  std::ifstream in(path, std::ios::binary);
  if (!in) return ReadResult::Unreadable;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching the end of the file does not set bad(), so an empty file still counts as Read.
  return in.bad() ? ReadResult::Unreadable : ReadResult::Read;
}

}  // namespace

LanguageMar* LanguageMar::Instance(const pf::Engine& engine) { return Session(engine).LanguageMar.instance; }

LanguageMar::~LanguageMar() {
  // The comparison keeps an old table from clearing the pointer of a newer one that has since
  // published itself.
  if (board_ && board_->instance == this) board_->instance = nullptr;
}

void LanguageMar::on_created() {
  board_ = &Session(engine()).LanguageMar;
  board_->instance = this;
  // Any system language other than these two leaves the constructor's default in place.
  const pf::Language system = engine().device->system_language().language;
  if (system == pf::Language::ChineseTraditional) {
    language = pf::Language::ChineseTraditional;
  } else if (system == pf::Language::Chinese) {
    language = pf::Language::Chinese;
  }
  LoadLanguage();
}

void LanguageMar::on_destroyed() {
  if (board_ && board_->instance == this) board_->instance = nullptr;
}

std::optional<std::string> LanguageMar::GetTest(std::string_view key) const {
  const auto it = dict.find(key);
  if (it == dict.end()) return std::nullopt;
  return it->second;
}

void LanguageMar::LoadLanguage() {
  const std::string name(pf::language_name(language));
  // When no resource is found, the expected path is built anyway, so the warning can name the
  // file.
  const std::filesystem::path path =
      pf::find_resource(name, {".txt"}).value_or(pf::resource_root() / (name + ".txt"));
  std::string text;
  const ReadResult read = ReadTextFile(path, text);
  if (read == ReadResult::Read) {
    ReadLanguageText(text, path.string(), dict);
  } else {
    pf::log_warning("没有此语言的预编译");
  }
  ReportCaptionsWithoutText(path.string(), read == ReadResult::Missing      ? " is missing"
                                           : read == ReadResult::Unreadable ? " is unreadable"
                                                                            : "");
}

void LanguageMar::ReportCaptionsWithoutText(const std::string& file, std::string_view problem) {
  std::string keys;
  for (const std::string& key : keys_) {
    // Only presence counts: a key stored with an empty text is not reported.
    if (dict.count(key)) continue;
    reported_keys.emplace(key);
    keys += (keys.empty() ? "" : ", ") + std::string(key);
  }
  // With no key lacking there is no summary, even if the file could not be read.
  if (reported_keys.empty()) return;
  // One line for the whole table; each label that then shows its key stays quiet.
  const size_t n = reported_keys.size();
  const std::string shown =
      std::to_string(n) + (n == 1 ? " caption shows its key" : " captions show their keys");
  // A file that could not be read is named with its problem and the count; the keys are listed
  // only when the file was read but lacks them.
  if (!problem.empty()) {
    pf::log_warning("language file " + file + std::string(problem) + "; " + shown);
  } else {
    pf::log_warning("language file " + file + ": " + shown + ", which it lacks: " + LogExcerpt(keys));
  }
}

bool LanguageMar::KeyReportedMissing(std::string_view key) const { return reported_keys.count(key) != 0; }

// Looks at the system language alone, so a table whose default is Chinese still gets 1 here on an
// English system.
int32_t LanguageModeFor(pf::Language system_language) {
  return system_language == pf::Language::ChineseTraditional || system_language == pf::Language::Chinese ? 0 : 1;
}

pf::ObjectRef CreateLanguageMar(pf::Engine& engine, pf::Language default_language,
                                std::vector<std::string_view> keys) {
  const pf::ObjectRef ref = engine.scene->create("LanguageMar");
  pf::Object& o = *engine.scene->get(ref);
  // Without this the table would not outlive the screen change, and later labels would find no
  // instance.
  o.set_keeps_across_screens(true);
  o.add<LanguageMar>(default_language, std::move(keys));
  return ref;
}
