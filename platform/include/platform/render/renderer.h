#pragma once
// Draws a scene into an SDL renderer: world sprites first (by order, then creation), then the
// UI (by UiRect order, then hierarchy), all in the 640x960 canvas letterboxed into the
// output. Textures are uploaded once and again only when their version changes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/canvas.h"

struct SDL_Renderer;

namespace pf {

class Scene;
class Texture;
class UiSystem;

// A picture's pixels made ready for upload, which can be done on another thread.
struct StagedPicture {
  std::shared_ptr<const Texture> texture;
  uint64_t version = 0;
  std::vector<Color> rows;  // top row first, in the renderer's channel order
  bool opaque = false;
};

class Renderer {
 public:
  // `target` stays the caller's: the renderer draws into it and never presents or frees it.
  static std::unique_ptr<Renderer> create(SDL_Renderer* target, Scene& scene, UiSystem& ui);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Clears the output (bars black, canvas the clear colour) and draws a frame.
  void draw(int output_w, int output_h);
  // Draws the rows of an output_w x output_h frame from `first_row` on into a target
  // whose top row is that row: a tall picture made band by band, never held whole.
  void draw_band(int output_w, int output_h, int first_row);
  // The same, for the target's current output size.
  void draw();

  // Reads and converts a picture's pixels for upload. It touches nothing of the renderer's
  // but its channel order, so it may run on another thread while the renderer lives.
  StagedPicture stage(const std::shared_ptr<const Texture>& texture) const;
  // Uploads a staged picture now, so that the first frame showing it need not.
  void prepare(const StagedPicture& staged);

  void set_clear_color(Color color) { clear_color_ = color; }

  // Whether a frame drawn now at this output size could differ from the last one drawn: the
  // scene's drawn version (see Scene::drawn_version), a texture's pixels, the clear colour
  // or the size moved on since, or nothing was drawn yet. A window that is told no shows
  // its last frame again and presents nothing.
  bool picture_changed(int output_w, int output_h) const;
  // The next picture_changed says yes: the output lost what was drawn on it (a window
  // uncovered or resized, a device reset).
  void invalidate() { drawn_.valid = false; }
  // Drawing band by band, uploads no band shows any more are kept while they hold at most
  // this many bytes of pixels (0 by default: a band holds only what it shows).
  void set_band_upload_budget(size_t bytes) { band_upload_budget_ = bytes; }
  // Pictures read and uploaded so far; a picture drawn again from its upload counts no more.
  uint64_t upload_count() const;
  // Bytes of pixels the uploads hold now.
  size_t upload_bytes() const;
  // The viewport of the last frame drawn; map window pointer positions with it.
  const Viewport& viewport() const { return viewport_; }

 private:
  struct Impl;
  explicit Renderer(std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> impl_;
  Color clear_color_{0, 0, 0, 255};
  Viewport viewport_;
  // What the last whole frame was drawn from.
  struct Drawn {
    bool valid = false;
    uint64_t scene_version = 0;
    uint64_t textures_applied = 0;
    Color clear{};
    int output_w = 0;
    int output_h = 0;
  };
  Drawn drawn_;
  size_t band_upload_budget_ = 0;
};

}  // namespace pf
