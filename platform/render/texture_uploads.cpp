/*
 * Keeps one SDL texture per picture id and refills it when the picture's version changes. Pixels
 * take one of two routes: get reads and uploads them on the spot, while stage only reads them into
 * memory and put uploads them later. Both routes use entry_for to make the SDL texture on first
 * need, and both record the version after the upload, which turns the next request into a plain
 * lookup. The drop functions free copies, and held_bytes_ follows every copy made or dropped
 * there.
 */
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
  // On a little-endian machine both formats lie in memory as blue, green, red, then alpha or
  // padding, so exchanging r and b is the whole conversion. Without a window the format is unknown
  // and nothing is swapped.
  swap_red_blue_ = f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888;
}

TextureUploads::~TextureUploads() {
  // The renderer must still exist here: SDL_DestroyRenderer frees its textures itself, which would
  // leave these pointers dangling.
  for (auto& [id, e] : entries_)
    if (e.gpu) SDL_DestroyTexture(e.gpu);
}

TextureUploads::Entry* TextureUploads::entry_for(const std::shared_ptr<const Texture>& texture) {
  // Adds an empty entry for a new id. The map never moves its elements, so the returned pointer
  // holds until that entry is erased.
  Entry& e = entries_[texture->id()];
  e.used = true;
  if (!e.gpu) {
    e.source = texture;
    const Uint32 format = swap_red_blue_ ? Uint32{SDL_PIXELFORMAT_ARGB8888} : Uint32{SDL_PIXELFORMAT_RGBA32};
    e.gpu = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, texture->width(), texture->height());
    if (!e.gpu) {
      log_error(std::string("texture upload failed: ") + SDL_GetError());
      // Nothing was added to held_bytes_ yet, so erasing is enough; e is dangling from here on.
      entries_.erase(texture->id());
      return nullptr;
    }
    SDL_SetTextureScaleMode(e.gpu, SDL_ScaleModeLinear);
    // Widened before multiplying so a large picture cannot overflow int: 512 x 256 gives 524288
    // bytes.
    e.bytes = static_cast<size_t>(texture->width()) * static_cast<size_t>(texture->height()) * 4;
    held_bytes_ += e.bytes;
  }
  return &e;
}

SDL_Texture* TextureUploads::get(const std::shared_ptr<const Texture>& texture) {
  if (!texture || texture->width() == 0 || texture->height() == 0) return nullptr;
  if (const auto it = entries_.find(texture->id()); it != entries_.end() && it->second.version == texture->version()) {
    it->second.used = true;
    return it->second.gpu;
  }
  Entry* found = entry_for(texture);
  if (!found) return nullptr;
  Entry& e = *found;
  // Sent a band of rows at a time, top first as SDL wants them: a picture is never held
  // twice more, and one kept in its file goes from the file to the renderer.
  constexpr int kBandRows = 32;
  const int w = texture->width(), h = texture->height();
  std::vector<Color> band(static_cast<size_t>(w) * static_cast<size_t>(std::min(h, kBandRows)));
  bool opaque = true;
  texture->read_rows_from_top([&](int y, const Color* row) {
    if (y == 0) opaque = true;  // rows handed again from the top start the count again
    const int slot = y % kBandRows;
    Color* out = band.data() + static_cast<ptrdiff_t>(slot) * w;
    std::copy_n(row, w, out);
    for (int x = 0; x < w; ++x) {
      opaque = opaque && out[x].a == 255;
      if (swap_red_blue_) std::swap(out[x].r, out[x].b);
    }
    // With h = 70, bands go up at y = 31, 63 and 69; the last has slot 5, so its rectangle starts
    // at row 64 and is 6 rows high.
    if (slot == kBandRows - 1 || y == h - 1) {
      const SDL_Rect rect{0, y - slot, w, slot + 1};
      SDL_UpdateTexture(e.gpu, &rect, band.data(), w * 4);
    }
  });
  static_assert(sizeof(Color) == 4, "pixels upload as packed RGBA bytes");
  // Without a transparent pixel, drawing it is a copy: see BlendWhile in quad_batch.cpp.
  SDL_SetTextureBlendMode(e.gpu, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  e.version = texture->version();
  ++upload_count_;
  return e.gpu;
}

StagedPicture TextureUploads::stage(const std::shared_ptr<const Texture>& texture) const {
  StagedPicture staged;
  if (!texture || texture->width() == 0 || texture->height() == 0) return staged;
  // Taken before the rows are read: if the version moves on meanwhile, the copy carries the older
  // number and get uploads again.
  staged.version = texture->version();
  const int w = texture->width(), h = texture->height();
  staged.rows.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  staged.opaque = true;
  texture->read_rows_from_top([&](int y, const Color* row) {
    if (y == 0) staged.opaque = true;
    Color* out = staged.rows.data() + static_cast<ptrdiff_t>(y) * w;
    std::copy_n(row, w, out);
    for (int x = 0; x < w; ++x) {
      staged.opaque = staged.opaque && out[x].a == 255;
      if (swap_red_blue_) std::swap(out[x].r, out[x].b);
    }
  });
  // Set only once the rows are filled; put and SpriteWarmer take an empty texture to mean nothing
  // was staged.
  staged.texture = texture;
  return staged;
}

void TextureUploads::put(const StagedPicture& staged) {
  const auto& texture = staged.texture;
  // SDL reads width x height pixels from the rows, so a buffer of another size must not reach it.
  if (!texture || staged.rows.size() != static_cast<size_t>(texture->width()) * static_cast<size_t>(texture->height()))
    return;
  if (const auto it = entries_.find(texture->id()); it != entries_.end() && it->second.version == staged.version)
    return;
  Entry* e = entry_for(texture);
  if (!e) return;
  SDL_UpdateTexture(e->gpu, nullptr, staged.rows.data(), texture->width() * 4);
  SDL_SetTextureBlendMode(e->gpu, staged.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  e->version = staged.version;
  ++upload_count_;
}

// Leaves the entry in the map with a stale pointer, so the caller must erase it straight away.
void TextureUploads::destroy(Entry& e) {
  SDL_DestroyTexture(e.gpu);
  held_bytes_ -= e.bytes;
}

void TextureUploads::drop_idle(size_t keep_bytes) {
  drop_unused();
  for (auto it = entries_.begin(); it != entries_.end();) {
    // Checked afresh for each entry, in the map's own order rather than by age: holding 12 MB with
    // 10 MB to keep, dropping one idle 4 MB copy leaves 8 MB and later idle ones stay.
    if (!it->second.used && held_bytes_ > keep_bytes) {
      destroy(it->second);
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
      destroy(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace pf::detail
