#pragma once
// A scene to draw, a temporary resource root to draw sprites from, and PNG helpers. Runs with
// no display: the display variables are cleared for every test.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/resources.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/ui/fonts.h"
#include "platform/ui/sprites.h"
#include "platform/ui/texture.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_fixture.h"

namespace pf::test {

class RenderFixture : public UiFixture {
 protected:
  void SetUp() override {
    for (const char* var : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) unsetenv(var);
    UiFixture::SetUp();
    reset_ui_font();
  }
  void TearDown() override {
    UiFixture::TearDown();
    reset_ui_font();
  }

  // Writes <root>/<resource>.png; `color(x, y)` counts y from the bottom row.
  void write_sprite(const std::string& resource, int w, int h, const std::function<Color(int, int)>& color) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    for (int row = 0; row < h; ++row) {
      auto* p = static_cast<uint8_t*>(s->pixels) + row * s->pitch;
      for (int x = 0; x < w; ++x) {
        const Color c = color(x, h - 1 - row);
        p[4 * x] = c.r, p[4 * x + 1] = c.g, p[4 * x + 2] = c.b, p[4 * x + 3] = c.a;
      }
    }
    const auto file = root_ / (resource + ".png");
    std::filesystem::create_directories(file.parent_path());
    ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
  }

  // A PNG's pixels with row 0 at the bottom, so (x, y) of a 640x960 shot is canvas (x, y).
  static std::unique_ptr<Texture> read_png(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) return nullptr;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    auto t = std::make_unique<Texture>(s->w, s->h);
    for (int row = 0; row < s->h; ++row) {
      const auto* p = static_cast<const uint8_t*>(s->pixels) + row * s->pitch;
      for (int x = 0; x < s->w; ++x)
        t->set_pixel(x, s->h - 1 - row, {p[4 * x], p[4 * x + 1], p[4 * x + 2], p[4 * x + 3]});
    }
    SDL_FreeSurface(s);
    return t;
  }

  Object& object_at(const std::string& name, Vec2 at, Object* parent = nullptr) {
    Object& o = *scene_.create(name, parent);
    o.set_local_position({at.x, at.y, 4});
    return o;
  }
};

inline bool near(Color a, Color b, int tolerance = 2) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

}  // namespace pf::test

// Lets gtest print colours in failures.
namespace pf {
inline void PrintTo(Color c, std::ostream* os) {
  *os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
}  // namespace pf
