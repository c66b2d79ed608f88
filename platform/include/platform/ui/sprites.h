#pragma once
// Read-only sprite pictures shared by every image and sprite that shows them, loaded once
// per resource path.
#include <memory>
#include <string_view>

#include "platform/ui/texture.h"

namespace pf {

// The sprite at a resource path ("Sprites/Lobby/Start" -> <root>/Sprites/Lobby/Start.png; a
// path that already ends in .png is taken as it is). Missing: one warning per path, nullptr.
std::shared_ptr<const Texture> load_sprite(std::string_view path);
// Forgets every cached sprite and warning (after the resource root changed).
void clear_sprite_cache();

}  // namespace pf
