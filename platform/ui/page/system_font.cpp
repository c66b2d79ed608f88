#include "system_font.h"

namespace pf::detail {

// A page has no system fonts to fall back on: the game's own font is the only one.
std::optional<FontChoice> system_font() { return std::nullopt; }

}  // namespace pf::detail
