#pragma once
// A headless game whose resource root is a fresh folder the test writes language files into.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "game/screens/language_mar.h"
#include "platform/core/resources.h"
#include "platform/device/language.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "support/game_boards.h"
#include "support/temp_dir.h"

namespace cptest {

// The one warning that counts the captions a table lacks.
inline bool IsCaptionSummary(std::string_view text) {
  return text.find(" captions show their keys") != std::string_view::npos ||
         text.find(" caption shows its key") != std::string_view::npos;
}

class LanguageTest : public GameTest {
 protected:
  LanguageTest() : old_root_(pf::resource_root()) { pf::set_resource_root(root_.path()); }
  ~LanguageTest() override { pf::set_resource_root(old_root_); }

  // Writes the resource `name` (".txt" under the root) byte for byte.
  void WriteResource(std::string_view name, std::string_view text) {
    std::ofstream out(root_.path() / (std::string(name) + ".txt"), std::ios::binary);
    out << text;
    ASSERT_TRUE(out.good());
  }
  // The system language the device reports, as --lang sets it.
  void SetSystemLanguage(std::string code) { options().language_override = std::move(code); }

  LanguageMar& MakeTable(pf::Language template_default = pf::Language::English) {
    const pf::ObjectRef ref = CreateLanguageMar(engine(), template_default);
    return *scene().get(ref)->get<LanguageMar>();
  }

 private:
  TempDir root_{"cp-lang"};
  std::filesystem::path old_root_;
};

}  // namespace cptest
