#pragma once
// Frames drawn with no display: a software renderer on a memory surface. Works with no
// video subsystem, so headless runs and tests need neither a window nor SDL_Init.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/ui/texture.h"

namespace pf {

class Scene;
class UiSystem;

// PNG pictures of one scene, one after another, keeping the software renderer and its
// uploads between them: a later picture reads and uploads only the pictures that changed.
// Uploads no band of the current picture shows are kept within a byte budget, so a picture
// never holds more than that beyond what its bands show. It must go before the scene and UI.
class OffscreenPictures {
 public:
  static constexpr size_t kDefaultUploadBudget = size_t{4} << 20;

  OffscreenPictures(Scene& scene, UiSystem& ui, size_t upload_budget = kDefaultUploadBudget);
  ~OffscreenPictures();
  OffscreenPictures(const OffscreenPictures&) = delete;
  OffscreenPictures& operator=(const OffscreenPictures&) = delete;

  // As render_to_png below.
  bool write_png(const std::filesystem::path& file, int width = 640, int height = 960);
  // Pictures read and uploaded over all the pictures so far.
  uint64_t upload_count() const;
  // Bytes of pixels the kept uploads hold now.
  size_t upload_bytes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Draws one frame at width x height and writes it as PNG. False (with an error line) when
// the frame or the file cannot be made.
bool render_to_png(Scene& scene, UiSystem& ui, const std::filesystem::path& file, int width = 640,
                   int height = 960);
// Draws one frame and returns its pixels (row 0 at the bottom, so at width 640 x height 960
// pixel (x, y) is canvas point (x, y)); nullptr with an error line on failure.
std::unique_ptr<Texture> render_to_texture(Scene& scene, UiSystem& ui, int width = 640, int height = 960);

}  // namespace pf
