#pragma once
// Pictures stretched over their object's UiRect, multiplied by the colour (tint).
#include <memory>
#include <string>

#include "platform/ui/drawable.h"

namespace pf {

class Texture;

struct ImageDef {
  std::string sprite;  // resource path ("Sprites/..."); empty: a plain rectangle of the colour
  Color color{255, 255, 255, 255};
};

// A sprite by resource path. A sprite that cannot be found draws nothing (one warning).
class Image final : public Drawable {
 public:
  explicit Image(ImageDef def = {});

  const std::string& sprite() const { return sprite_; }
  void set_sprite(std::string path);

  std::shared_ptr<const Texture> texture() const override { return texture_; }

 protected:
  void build_mesh(std::vector<UiVertex>& out) override;

 private:
  std::string sprite_;
  std::shared_ptr<const Texture> texture_;
};

struct TextureImageDef {
  std::shared_ptr<Texture> texture;
  Color color{255, 255, 255, 255};
};

// Shows a Texture the game writes pixel blocks into; after Texture::apply() the renderer
// uploads the new pixels. Without a texture it draws nothing.
class TextureImage final : public Drawable {
 public:
  explicit TextureImage(TextureImageDef def = {});

  const std::shared_ptr<Texture>& texture_ref() const { return texture_; }
  void set_texture(std::shared_ptr<Texture> texture);

  std::shared_ptr<const Texture> texture() const override { return texture_; }

 protected:
  void build_mesh(std::vector<UiVertex>& out) override;

 private:
  std::shared_ptr<Texture> texture_;
};

}  // namespace pf
