#include "texture_uploads.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/ui/texture.h"

namespace pf::detail {

TextureUploads::TextureUploads(SDL_Renderer* renderer) : renderer_(renderer) {
  // In the window's own channel order SDL copies rows as they are instead of reordering
  // every pixel of every draw.
  SDL_Window* window = SDL_RenderGetWindow(renderer);
  const Uint32 f = window ? SDL_GetWindowPixelFormat(window) : Uint32{SDL_PIXELFORMAT_UNKNOWN};
  swap_red_blue_ = f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888;
}

TextureUploads::~TextureUploads() {
  for (auto& [id, e] : entries_)
    if (e.gpu) SDL_DestroyTexture(e.gpu);
}

TextureUploads::Entry* TextureUploads::entry_for(const std::shared_ptr<const Texture>& texture) {
  Entry& e = entries_[texture->id()];
  if (!e.gpu) {
    e.source = texture;
    const Uint32 format = swap_red_blue_ ? Uint32{SDL_PIXELFORMAT_ARGB8888} : Uint32{SDL_PIXELFORMAT_RGBA32};
    e.gpu = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, texture->width(), texture->height());
    if (!e.gpu) {
      log_error(std::string("texture upload failed: ") + SDL_GetError());
      entries_.erase(texture->id());
      return nullptr;
    }
    SDL_SetTextureScaleMode(e.gpu, SDL_ScaleModeLinear);
  }
  return &e;
}

SDL_Texture* TextureUploads::get(const std::shared_ptr<const Texture>& texture) {
  if (!texture || texture->width() == 0 || texture->height() == 0) return nullptr;
  if (const auto it = entries_.find(texture->id()); it != entries_.end() && it->second.version == texture->version())
    return it->second.gpu;
  Entry* found = entry_for(texture);
  if (!found) return nullptr;
  Entry& e = *found;
  // Our rows run bottom first; SDL wants the top row first. Flipped a band at a time, so a
  // large picture is never held twice more.
  constexpr int kBandRows = 32;
  const int w = texture->width(), h = texture->height();
  const std::vector<Color>& src = texture->pixels();
  std::vector<Color> band(static_cast<size_t>(w) * static_cast<size_t>(std::min(h, kBandRows)));
  for (int top = 0; top < h; top += kBandRows) {
    const int rows = std::min(kBandRows, h - top);
    for (int r = 0; r < rows; ++r)
      std::copy_n(src.begin() + static_cast<ptrdiff_t>(h - 1 - (top + r)) * w, w,
                  band.begin() + static_cast<ptrdiff_t>(r) * w);
    if (swap_red_blue_)
      for (Color& c : band) std::swap(c.r, c.b);
    const SDL_Rect rect{0, top, w, rows};
    SDL_UpdateTexture(e.gpu, &rect, band.data(), w * 4);
  }
  static_assert(sizeof(Color) == 4, "pixels upload as packed RGBA bytes");
  // Without a transparent pixel, drawing it is a copy: see BlendWhile in quad_batch.cpp.
  const bool opaque = std::all_of(src.begin(), src.end(), [](const Color& c) { return c.a == 255; });
  SDL_SetTextureBlendMode(e.gpu, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  e.version = texture->version();
  return e.gpu;
}

StagedPicture TextureUploads::stage(const std::shared_ptr<const Texture>& texture) const {
  StagedPicture staged;
  if (!texture || texture->width() == 0 || texture->height() == 0) return staged;
  staged.version = texture->version();
  const int w = texture->width(), h = texture->height();
  const std::vector<Color>& src = texture->pixels();
  staged.rows.resize(src.size());
  for (int y = 0; y < h; ++y)
    std::copy_n(src.begin() + static_cast<ptrdiff_t>(h - 1 - y) * w, w,
                staged.rows.begin() + static_cast<ptrdiff_t>(y) * w);
  if (swap_red_blue_)
    for (Color& c : staged.rows) std::swap(c.r, c.b);
  staged.opaque = std::all_of(src.begin(), src.end(), [](const Color& c) { return c.a == 255; });
  staged.texture = texture;
  return staged;
}

void TextureUploads::put(const StagedPicture& staged) {
  const auto& texture = staged.texture;
  if (!texture || staged.rows.size() != static_cast<size_t>(texture->width()) * static_cast<size_t>(texture->height()))
    return;
  if (const auto it = entries_.find(texture->id()); it != entries_.end() && it->second.version == staged.version)
    return;
  Entry* e = entry_for(texture);
  if (!e) return;
  SDL_UpdateTexture(e->gpu, nullptr, staged.rows.data(), texture->width() * 4);
  SDL_SetTextureBlendMode(e->gpu, staged.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  e->version = staged.version;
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
