#pragma once
// A sprite drawn in the world: centred on its object's world position (x, y; z ignored),
// rotated by the object's rotation_z (counter-clockwise, radians), under the UI.
#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace pf {

class Texture;

struct SpriteDef {
  std::string sprite;  // resource path ("Sprites/..."); empty: a plain rectangle of the tint
  Vec2 size{32, 32};   // world units
  int order = 0;       // higher draws later (on top); ties keep creation order
  Color tint{255, 255, 255, 255};
};

class SpriteRenderer : public Component {
 public:
  explicit SpriteRenderer(SpriteDef def = {}) : def_(std::move(def)) {}

  const std::string& sprite() const { return def_.sprite; }
  void set_sprite(std::string path);
  Vec2 size() const { return def_.size; }
  void set_size(Vec2 size);
  int order() const { return def_.order; }
  void set_order(int order);
  Color tint() const { return def_.tint; }
  void set_tint(Color tint);

  // The sprite's picture; nullptr when the path is empty or the sprite is missing.
  std::shared_ptr<const Texture> texture() const;
  // False when a sprite was named but cannot be found: such a sprite draws nothing.
  bool drawable() const;

 private:
  void resolve() const;

  SpriteDef def_;
  mutable bool resolved_ = false;
  mutable std::shared_ptr<const Texture> texture_;
};

}  // namespace pf
