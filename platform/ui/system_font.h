#pragma once
// A font of the system's that covers the game's captions, where the game's own is missing:
// fontconfig's choice on the desktop (desktop/system_font.cpp); a page has none. Private to
// the ui module.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/ui/fonts.h"

namespace pf::detail {

std::optional<FontChoice> system_font();

// Whether the face `index` of `file` opens; `family` gets its family name, `faces` the number
// of faces in the file.
bool face_opens(const std::filesystem::path& file, int index, std::string* family = nullptr, long* faces = nullptr);

}  // namespace pf::detail
