/*
 * Renders a scene and its UI without a window, into a PNG file or a texture. For a PNG, the
 * encoder's row callback drives the drawing: a request past the current band redraws a small
 * software target for the next rows. OffscreenPictures keeps that target and its renderer between
 * pictures whose width and band height match, so uploads can carry over, while render_to_png()
 * uses one for a single picture. render_to_texture() instead draws the whole frame at once.
 */
#include "platform/render/screenshot.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/render/renderer.h"
#include "platform/ui/png_file.h"
#include "platform/ui/texture.h"

namespace pf {
namespace {

// An RGBA surface with a software renderer drawing into it.
class SoftwareTarget {
 public:
  // A failure is logged and leaves renderer_ null, so callers must test ok() before using the
  // target.
  SoftwareTarget(int width, int height) {
    // RGBA32 puts the bytes in R, G, B, A order on any machine, which the readers of row() rely
    // on.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
      log_error(std::string("screenshot surface failed: ") + SDL_GetError());
      return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) log_error(std::string("software renderer failed: ") + SDL_GetError());
  }
  ~SoftwareTarget() {
    // The renderer draws into the surface, so it is destroyed first.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  SoftwareTarget(const SoftwareTarget&) = delete;
  SoftwareTarget& operator=(const SoftwareTarget&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  SDL_Renderer* renderer() const { return renderer_; }
  // Row `row` of the surface, after the drawing so far reached it.
  const uint8_t* row(int row) {
    SDL_RenderFlush(renderer_);
    // SDL may pad rows, so the step is the pitch and not four bytes times the width.
    return static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(row) * surface_->pitch;
  }
  SDL_Surface* surface() const { return surface_; }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

bool size_ok(int width, int height) {
  if (width > 0 && height > 0) return true;
  log_error("screenshot size " + std::to_string(width) + "x" + std::to_string(height) + " is empty");
  return false;
}

// Rows drawn per band: a screenshot holds one band of the frame, never the whole of it.
constexpr int kBandRows = 64;

}  // namespace

struct OffscreenPictures::Impl {
  Impl(Scene& s, UiSystem& u, size_t b) : scene(s), ui(u), budget(b) {}
  ~Impl() {
    // The renderer frees its uploads before the SDL renderer goes.
    renderer.reset();
    band.reset();
  }

  Scene& scene;
  UiSystem& ui;
  size_t budget;
  int width = 0;  // of the band the target was made for
  std::unique_ptr<SoftwareTarget> band;
  std::unique_ptr<Renderer> renderer;
  uint64_t uploads_before = 0;  // counted by renderers of another band size
};

OffscreenPictures::OffscreenPictures(Scene& scene, UiSystem& ui, size_t upload_budget)
    : impl_(std::make_unique<Impl>(scene, ui, upload_budget)) {}
OffscreenPictures::~OffscreenPictures() = default;

uint64_t OffscreenPictures::upload_count() const {
  return impl_->uploads_before + (impl_->renderer ? impl_->renderer->upload_count() : 0);
}

size_t OffscreenPictures::upload_bytes() const { return impl_->renderer ? impl_->renderer->upload_bytes() : 0; }

bool OffscreenPictures::write_png(const std::filesystem::path& file, int width, int height) {
  if (!size_ok(width, height)) return false;
  // A picture of 40 rows gets a 40-row target and is drawn as a whole frame, not as a band.
  const int band_rows = std::min(kBandRows, height);
  Impl& m = *impl_;
  int target_w = 0, target_h = 0;
  if (m.renderer) SDL_GetRendererOutputSize(m.band->renderer(), &target_w, &target_h);
  // Pictures of 1280x720 and 1280x400 share one 1280x64 target; only a new width or band height
  // rebuilds it.
  if (!m.renderer || target_w != width || target_h != band_rows) {
    // upload_count() already includes the earlier total, so this assigns rather than adds, and it
    // must run before the reset discards the renderer's count.
    m.uploads_before = upload_count();
    m.renderer.reset();
    m.band = std::make_unique<SoftwareTarget>(width, band_rows);
    if (!m.band->ok()) {
      // With both pointers null, the next call tries to build the target again.
      m.band.reset();
      return false;
    }
    m.renderer = Renderer::create(m.band->renderer(), m.scene, m.ui);
    m.renderer->set_band_upload_budget(m.budget);
  }
  SoftwareTarget& band = *m.band;
  Renderer& renderer = *m.renderer;
  std::string why;
  // One band before the frame, so that row 0 already meets the test in the callback and draws the
  // first band.
  int band_top = -band_rows;
  const bool ok = pf::write_png(file, width, height,
                                [&](int row) {
                                  // Rows have to be asked for in rising order, since one above
                                  // band_top would give a negative index. For 100 rows, bands
                                  // start at 0 and 64, and the second one's rows past the frame's
                                  // end are not read. A returned pointer shows its row only until
                                  // the next band is drawn over it.
                                  if (row >= band_top + band_rows) {
                                    band_top = row;
                                    renderer.draw_band(width, height, band_top);
                                  }
                                  return band.row(row - band_top);
                                },
                                why);
  if (!ok) log_error("screenshot " + file.string() + " could not be written: " + why);
  return ok;
}

bool render_to_png(Scene& scene, UiSystem& ui, const std::filesystem::path& file, int width, int height) {
  // Nothing is kept for a later picture, so nothing beyond the bands' own.
  return OffscreenPictures(scene, ui, 0).write_png(file, width, height);
}

std::unique_ptr<Texture> render_to_texture(Scene& scene, UiSystem& ui, int width, int height) {
  if (!size_ok(width, height)) return nullptr;
  SoftwareTarget target(width, height);
  if (!target.ok()) return nullptr;
  {
    // The renderer goes at the end of this block, before the target it draws into; the surface
    // keeps the pixels.
    auto renderer = Renderer::create(target.renderer(), scene, ui);
    renderer->draw(width, height);
  }
  std::vector<Color> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int row = 0; row < height; ++row) {
    const uint8_t* src = target.row(row);
    // Texture rows run up from the bottom and surface rows down from the top: with a height of 3,
    // surface row 0 lands in row 2.
    Color* dst = &pixels[static_cast<size_t>(height - 1 - row) * width];
    for (size_t x = 0; x < static_cast<size_t>(width); ++x)
      dst[x] = {src[4 * x], src[4 * x + 1], src[4 * x + 2], src[4 * x + 3]};
  }
  return std::make_unique<Texture>(width, height, std::move(pixels));
}

}  // namespace pf
