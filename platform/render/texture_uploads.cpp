#include "texture_uploads.h"

#include <algorithm>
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
  e.used = true;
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
  // Sent a band of rows at a time, top first as SDL wants them: a picture is never held
  // twice more, and one kept in its file goes from the file to the renderer.
  constexpr int kBandRows = 32;
  const int w = texture->width(), h = texture->height();
  std::vector<Color> band(static_cast<size_t>(w) * static_cast<size_t>(std::min(h, kBandRows)));
  texture->read_rows_from_top([&](int y, const Color* row) {
    const int slot = y % kBandRows;
    std::copy_n(row, w, band.begin() + static_cast<ptrdiff_t>(slot) * w);
    if (slot == kBandRows - 1 || y == h - 1) {
      const SDL_Rect rect{0, y - slot, w, slot + 1};
      SDL_UpdateTexture(e.gpu, &rect, band.data(), w * 4);
    }
  });
  static_assert(sizeof(Color) == 4, "pixels upload as packed RGBA bytes");
  e.version = texture->version();
  return e.gpu;
}

void TextureUploads::drop_idle() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!it->second.used || it->second.source.expired()) {
      SDL_DestroyTexture(it->second.gpu);
      it = entries_.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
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
