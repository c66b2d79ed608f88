/*
 * Draws one quad filling the rect around its centre, with the whole texture stretched over it.
 * Image looks its texture up by path at each mesh build, while TextureImage is handed one.
 */
#include "platform/ui/image.h"

#include "platform/ui/sprites.h"
#include "platform/ui/texture.h"

namespace pf {

Image::Image(ImageDef def) : Drawable(def.color), sprite_(std::move(def.sprite)) {}

void Image::set_sprite(std::string path) {
  if (path == sprite_) return;
  sprite_ = std::move(path);
  set_mesh_dirty();
}

void Image::build_mesh(std::vector<UiVertex>& out) {
  texture_ = load_sprite(sprite_);
  // An empty path is no failure: the quad is still added, without a texture.
  if (!sprite_.empty() && !texture_) return;  // missing sprite: nothing to draw
  const Vec2 half = size() * 0.5f;
  add_quad(out, Vec2{} - half, half, {0, 0}, {1, 1}, color());
}

TextureImage::TextureImage(TextureImageDef def) : Drawable(def.color), texture_(std::move(def.texture)) {}

void TextureImage::set_texture(std::shared_ptr<Texture> texture) {
  if (texture == texture_) return;
  texture_ = std::move(texture);
  set_mesh_dirty();
}

void TextureImage::build_mesh(std::vector<UiVertex>& out) {
  if (!texture_) return;
  const Vec2 half = size() * 0.5f;
  add_quad(out, Vec2{} - half, half, {0, 0}, {1, 1}, color());
}

}  // namespace pf
