#pragma once
// The one font labels draw with, covering Traditional Chinese and English: the resource
// "Fonts/cjk" (.ttc, .otf or .ttf), else a CJK font fontconfig knows. With neither, one error
// line is logged and labels draw nothing.
#include <filesystem>
#include <optional>

namespace pf {

struct FontChoice {
  std::filesystem::path file;
  int face = 0;  // face index inside a collection
};

// The font in use, looked up on first call.
std::optional<FontChoice> ui_font();
// Whether the system (fontconfig) may stand in for a missing resource font; on by default.
void set_system_font_fallback(bool enabled);
// Forgets the font and every glyph atlas; the next label looks again. Labels rebuild.
void reset_ui_font();

}  // namespace pf
