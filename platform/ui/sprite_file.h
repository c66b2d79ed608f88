#pragma once
// Reading sprite files into textures; shared by Texture::load and the sprite cache.
#include <memory>
#include <string_view>

namespace pf {
class Texture;
}

namespace pf::detail {

// A new texture from the sprite's file, or nullptr after one warning per path. The file is
// read whole either way, so a damaged one is refused here; `on_demand` keeps only its size
// and reads the pixels again when they are wanted (see Texture::from_file).
std::shared_ptr<Texture> read_sprite_file(std::string_view sprite_path, bool on_demand);
void forget_sprite_warnings();

}  // namespace pf::detail
