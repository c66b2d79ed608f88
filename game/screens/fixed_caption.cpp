/*
 * Gives a label its fixed text by key, either through an added LoadWord or at once from the
 * language table, where a missing text falls back to the key itself.
 */
#include "game/screens/fixed_caption.h"

#include <optional>
#include <string>

#include "game/screens/language_mar.h"
#include "game/screens/load_word.h"
#include "platform/core/log.h"
#include "platform/scene/object.h"
#include "platform/ui/label.h"

void SetCaption(pf::Object& label, std::string_view key) { label.add<LoadWord>(std::string(key)); }

void FillCaptionNow(pf::Object& label, std::string_view key) {
  const LanguageMar* table = LanguageMar::Instance(label.engine());
  std::optional<std::string> text;
  if (table) text = table->GetTest(key);
  // A caption key the table lacks was already counted in the table's own line.
  if (!text && !(table && table->KeyReportedMissing(key)))
    pf::log_warning("no text for the key \"" + std::string(key) + "\"; the label " + label.name() + " shows the key");
  if (!text) text = std::string(key);
  // A table entry occupies one line of its file, so '|' marks a line break inside a text: "A|B"
  // shows on two lines.
  for (char& c : *text)
    if (c == '|') c = '\n';
  if (auto* l = label.get<pf::Label>()) l->set_text(std::move(*text));
}
