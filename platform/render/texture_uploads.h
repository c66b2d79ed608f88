#pragma once
// GPU copies of our textures, keyed by texture id, refreshed when the version changes and
// freed once the texture itself is gone.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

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
  // Frees the copies of textures nobody holds any more.
  void drop_unused();

 private:
  struct Entry {
    std::weak_ptr<const Texture> source;
    SDL_Texture* gpu = nullptr;
    uint64_t version = 0;
  };
  SDL_Renderer* renderer_;
  bool swap_red_blue_ = false;  // uploads go in the window's ARGB order
  std::unordered_map<uint64_t, Entry> entries_;
};

}  // namespace pf::detail
