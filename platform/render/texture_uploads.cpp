#include "texture_uploads.h"

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/ui/texture.h"

namespace pf::detail {

TextureUploads::~TextureUploads() {
  for (auto& [id, e] : entries_)
    if (e.gpu) SDL_DestroyTexture(e.gpu);
}

SDL_Texture* TextureUploads::get(const std::shared_ptr<const Texture>& texture) {
  if (!texture || texture->width() == 0 || texture->height() == 0) return nullptr;
  Entry& e = entries_[texture->id()];
  if (e.gpu && e.version == texture->version()) return e.gpu;
  if (!e.gpu) {
    e.source = texture;
    e.gpu = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture->width(),
                              texture->height());
    if (!e.gpu) {
      log_error(std::string("texture upload failed: ") + SDL_GetError());
      entries_.erase(texture->id());
      return nullptr;
    }
    SDL_SetTextureBlendMode(e.gpu, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.gpu, SDL_ScaleModeLinear);
  }
  // Our rows run bottom first; SDL wants the top row first.
  const int w = texture->width(), h = texture->height();
  const std::vector<Color>& src = texture->pixels();
  std::vector<Color> flipped(src.size());
  for (int row = 0; row < h; ++row)
    std::copy_n(src.begin() + static_cast<ptrdiff_t>(row) * w, w,
                flipped.begin() + static_cast<ptrdiff_t>(h - 1 - row) * w);
  static_assert(sizeof(Color) == 4, "pixels upload as packed RGBA bytes");
  SDL_UpdateTexture(e.gpu, nullptr, flipped.data(), w * 4);
  e.version = texture->version();
  return e.gpu;
}

void TextureUploads::drop_unused() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.source.expired()) {
      SDL_DestroyTexture(it->second.gpu);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace pf::detail
