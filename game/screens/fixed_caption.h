#pragma once
// Fixed captions of the screen templates, by key (game/screens/caption_keys.h): every
// template names its captions through these, and the language table supplies the texts.
#include <string_view>

namespace pf {
class Object;
}

// The label on `label` shows the text of `key` from before its first frame (LoadWord).
void SetCaption(pf::Object& label, std::string_view key);
// The same, filled at once. For labels that code rewrites while they may not have started
// yet (a hidden panel's message and buttons): a later LoadWord start would overwrite the
// code's text.
void FillCaptionNow(pf::Object& label, std::string_view key);
