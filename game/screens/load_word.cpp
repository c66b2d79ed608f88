/*
 * Puts the language table's text for a key into the label on the same object, once at start.
 * Without a table or a text, the key itself goes in.
 */
#include "game/screens/load_word.h"

#include <optional>

#include "game/screens/language_mar.h"
#include "platform/core/log.h"
#include "platform/scene/object.h"
#include "platform/ui/label.h"

void LoadWord::on_start() {
  const LanguageMar* table = LanguageMar::Instance(engine());
  std::optional<std::string> text;
  if (table) text = table->GetTest(keyWord);
  // No second warning for a key the table says it has already reported missing.
  if (!text && !(table && table->KeyReportedMissing(keyWord))) {
    pf::log_warning(std::string(table ? "no text for the key \"" : "no language table for the key \"") +
                    keyWord + "\"; the label " + object().name() + " shows the key");
  }
  if (!text) text = keyWord;
  for (char& c : *text)
    if (c == '|') c = '\n';
  pf::Label* label = object().get<pf::Label>();
  if (!label) {
    pf::log_warning("LoadWord on " + object().name() + " has no label to fill");
    return;
  }
  label->set_text(std::move(*text));
}
