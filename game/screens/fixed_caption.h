#pragma once
// Fixed captions of the screen templates, by key. Every template names its captions through
// SetCaption, so the way a key becomes text lives in this one place.
#include <string>
#include <string_view>

namespace pf {
class Object;
}

// Gives the label on `label` the text of `key` in the player's language.
void SetCaption(pf::Object& label, std::string_view key);
// The text of `key` ("|" already turned into a line break); the key itself when unknown.
std::string CaptionText(std::string_view key);
