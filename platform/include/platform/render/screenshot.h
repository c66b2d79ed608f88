#pragma once
// Frames drawn with no display: a software renderer on a memory surface. Works with no
// video subsystem, so headless runs and tests need neither a window nor SDL_Init.
#include <filesystem>
#include <memory>

#include "platform/ui/texture.h"

namespace pf {

class Scene;
class UiSystem;

// Draws one frame at width x height and writes it as PNG. False (with an error line) when
// the frame or the file cannot be made.
bool render_to_png(Scene& scene, UiSystem& ui, const std::filesystem::path& file, int width = 640,
                   int height = 960);
// Draws one frame and returns its pixels (row 0 at the bottom, so at width 640 x height 960
// pixel (x, y) is canvas point (x, y)); nullptr with an error line on failure.
std::unique_ptr<Texture> render_to_texture(Scene& scene, UiSystem& ui, int width = 640, int height = 960);

}  // namespace pf
