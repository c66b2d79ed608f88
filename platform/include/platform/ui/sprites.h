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
// The sprite's picture read afresh, without the cache: safe on any thread (warnings are
// still one per path).
std::shared_ptr<const Texture> read_sprite(std::string_view path);
// Puts a picture read by read_sprite() into the cache unless the path is cached already;
// returns what the cache holds for the path from now on.
std::shared_ptr<const Texture> adopt_sprite(std::string_view path, std::shared_ptr<const Texture> texture);
// Forgets every cached sprite and warning (after the resource root changed).
void clear_sprite_cache();

}  // namespace pf
