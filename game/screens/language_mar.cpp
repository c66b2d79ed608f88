#include "game/screens/language_mar.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "game/data/game_session.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/device/device.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"

namespace {

// The whole resource, or nothing when there is no such file or it cannot be read.
std::optional<std::string> LoadTextResource(std::string_view name) {
  const auto path = pf::find_resource(name, {".txt"});
  if (!path) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  // Editors may save a byte-order mark; it is not part of the first key.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  return text;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

LanguageMar* LanguageMar::Instance(const pf::Engine& engine) { return Session(engine).LanguageMar.instance; }

LanguageMar::~LanguageMar() {
  if (board_ && board_->instance == this) board_->instance = nullptr;
}

void LanguageMar::on_created() {
  board_ = &Session(engine()).LanguageMar;
  board_->instance = this;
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
  const std::string_view name = pf::language_name(language);
  const std::optional<std::string> text = LoadTextResource(name);
  if (!text) {
    pf::log_warning("没有此语言的预编译");
    return;
  }
  for (const std::string_view line : Split(*text, '\n')) {
    if (line.empty()) continue;
    const std::vector<std::string_view> parts = Split(line, ':');
    // Files are expected to hold neither; skipping keeps the rest of the table usable.
    if (parts.size() < 2) {
      pf::log_warning("language file " + std::string(name) + ": a line without a colon is skipped: \"" +
                      std::string(line) + "\"");
      continue;
    }
    const std::string key(parts[0]);
    const std::string value(parts[1]);
    if (!dict.emplace(key, value).second) {
      pf::log_warning("language file " + std::string(name) + ": the key \"" + key +
                      "\" occurs again; the first text is kept");
      continue;
    }
    pf::log_info("Key:" + key + "Value:" + value);
  }
}

int32_t LanguageModeFor(pf::Language system_language) {
  return system_language == pf::Language::ChineseTraditional || system_language == pf::Language::Chinese ? 0 : 1;
}

pf::ObjectRef CreateLanguageMar(pf::Engine& engine, pf::Language default_language) {
  const pf::ObjectRef ref = engine.scene->create("LanguageMar");
  pf::Object& o = *engine.scene->get(ref);
  o.set_keeps_across_screens(true);
  o.add<LanguageMar>(default_language);
  return ref;
}
