#include "platform/render/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "platform/core/log.h"
#include "platform/render/renderer.h"
#include "platform/ui/texture.h"

namespace pf {
namespace {

// Draws a frame into a new RGBA surface; the caller frees it.
SDL_Surface* render_surface(Scene& scene, UiSystem& ui, int width, int height) {
  if (width <= 0 || height <= 0) {
    log_error("screenshot size " + std::to_string(width) + "x" + std::to_string(height) + " is empty");
    return nullptr;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    log_error(std::string("screenshot surface failed: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface);
  if (!software) {
    log_error(std::string("software renderer failed: ") + SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  {
    // The renderer frees its uploads before the SDL renderer goes.
    auto renderer = Renderer::create(software, scene, ui);
    renderer->draw(width, height);
    SDL_RenderFlush(software);
  }
  SDL_DestroyRenderer(software);
  return surface;
}

}  // namespace

bool render_to_png(Scene& scene, UiSystem& ui, const std::filesystem::path& file, int width, int height) {
  SDL_Surface* surface = render_surface(scene, ui, width, height);
  if (!surface) return false;
  const bool ok = IMG_SavePNG(surface, file.string().c_str()) == 0;
  if (!ok) log_error("screenshot " + file.string() + " could not be written: " + IMG_GetError());
  SDL_FreeSurface(surface);
  return ok;
}

std::unique_ptr<Texture> render_to_texture(Scene& scene, UiSystem& ui, int width, int height) {
  SDL_Surface* surface = render_surface(scene, ui, width, height);
  if (!surface) return nullptr;
  auto out = std::make_unique<Texture>(width, height);
  std::vector<Color> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  SDL_LockSurface(surface);
  for (int row = 0; row < height; ++row) {
    const auto* src =
        static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(row) * surface->pitch;
    Color* dst = &pixels[static_cast<size_t>(height - 1 - row) * width];
    for (size_t x = 0; x < static_cast<size_t>(width); ++x)
      dst[x] = {src[4 * x], src[4 * x + 1], src[4 * x + 2], src[4 * x + 3]};
  }
  SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  out->set_pixels(0, 0, width, height, pixels);
  out->apply();
  return out;
}

}  // namespace pf
