#pragma once
// GPU copies of our textures, keyed by texture id, refreshed when the version changes and
// freed once the texture itself is gone.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/render/renderer.h"

namespace pf {
class Texture;
}

namespace pf::detail {

class TextureUploads {
 public:
  explicit TextureUploads(SDL_Renderer* renderer);
  ~TextureUploads();
  TextureUploads(const TextureUploads&) = delete;
  TextureUploads& operator=(const TextureUploads&) = delete;

  // The uploaded copy, current with the texture's version; nullptr if it cannot be made.
  SDL_Texture* get(const std::shared_ptr<const Texture>& texture);
  // The texture's pixels in upload order; reads only the texture and this object's channel
  // order, so it may run on another thread while this object lives.
  StagedPicture stage(const std::shared_ptr<const Texture>& texture) const;
  // Uploads staged pixels unless the upload is current with their version already.
  void put(const StagedPicture& staged);
  // Frees the copies of textures nobody holds any more.
  void drop_unused();
  // Frees those too, and copies not asked for since the last call while more than
  // `keep_bytes` are held: drawing a tall picture band by band, a texture beyond that budget
  // is held only while bands show it; within it, the next picture finds it uploaded.
  void drop_idle(size_t keep_bytes = 0);
  // Pixel uploads made so far (each one a full read of the picture's pixels).
  uint64_t upload_count() const { return upload_count_; }
  // Bytes of pixels the copies hold.
  size_t held_bytes() const { return held_bytes_; }

 private:
  struct Entry {
    std::weak_ptr<const Texture> source;
    SDL_Texture* gpu = nullptr;
    uint64_t version = 0;
    bool used = false;
    size_t bytes = 0;
  };
  void destroy(Entry& e);
  // The texture's entry with its SDL texture made; nullptr (and no entry) if SDL fails.
  Entry* entry_for(const std::shared_ptr<const Texture>& texture);

  SDL_Renderer* renderer_;
  bool swap_red_blue_ = false;  // uploads go in the window's ARGB order
  std::unordered_map<uint64_t, Entry> entries_;
  uint64_t upload_count_ = 0;
  size_t held_bytes_ = 0;
};

}  // namespace pf::detail
