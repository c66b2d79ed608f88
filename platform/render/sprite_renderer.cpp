/*
 * Keeps a sprite's drawn properties, reporting real changes only, and puts off loading the picture
 * until texture() or drawable() first needs it.
 */
#include "platform/render/sprite_renderer.h"

#include "platform/ui/sprites.h"
#include "platform/ui/texture.h"

namespace pf {

void SpriteRenderer::set_sprite(std::string path) {
  if (path == def_.sprite) return;
  def_.sprite = std::move(path);
  resolved_ = false;
  texture_.reset();
  note_drawn_change();
}

void SpriteRenderer::set_size(Vec2 size) {
  if (size == def_.size) return;
  def_.size = size;
  note_drawn_change();
}

void SpriteRenderer::set_order(int order) {
  if (order == def_.order) return;
  def_.order = order;
  note_drawn_change();
}

void SpriteRenderer::set_tint(Color tint) {
  if (tint == def_.tint) return;
  def_.tint = tint;
  note_drawn_change();
}

void SpriteRenderer::resolve() const {
  if (resolved_) return;
  // Set before the load, so a path that yields no texture is not tried again until set_sprite()
  // changes it.
  resolved_ = true;
  texture_ = load_sprite(def_.sprite);
}

std::shared_ptr<const Texture> SpriteRenderer::texture() const {
  resolve();
  return texture_;
}

bool SpriteRenderer::drawable() const {
  resolve();
  // An empty path still counts as drawable; only a named picture that failed to load is held back.
  return def_.sprite.empty() || texture_ != nullptr;
}

}  // namespace pf
