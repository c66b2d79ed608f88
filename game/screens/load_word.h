#pragma once
// Fills the text label on its object from the language table, once before the label's first
// frame; "|" in a text becomes a line break. A key the table lacks shows the key's own name
// (and logs one warning), so a missing text is visible instead of a blank.
#include <string>
#include <utility>

#include "platform/scene/component.h"

class LoadWord : public pf::Component {
 public:
  explicit LoadWord(std::string key) : keyWord(std::move(key)) {}

  std::string keyWord;

  void on_start() override;
};
