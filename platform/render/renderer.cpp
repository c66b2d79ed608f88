#include "platform/render/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/render/sprite_renderer.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/drawable.h"
#include "platform/ui/texture.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "quad_batch.h"
#include "texture_uploads.h"

namespace pf {

struct Renderer::Impl {
  Impl(SDL_Renderer* r, Scene& s, UiSystem& u) : target(r), scene(s), ui(u), uploads(r), batch(r) {}

  SDL_Renderer* target;
  Scene& scene;
  UiSystem& ui;
  detail::TextureUploads uploads;
  detail::QuadBatch batch;
  std::vector<SDL_Vertex> vertices;  // reused between draws
  // Rows of the band being drawn when the target is one band of a taller frame; 0 when
  // it is the whole frame.
  float band_rows = 0;

  // Whether rows from `top` to `bottom` (target pixels) miss the band. The margin keeps
  // anything SDL's rounding might still bring onto the band's edge rows.
  bool off_band(float top, float bottom) const {
    // For a band of 64 rows, something ending at -1.5 is still drawn and something ending at -2.5
    // is skipped; below, the limit is 66. With band_rows at 0 nothing is skipped.
    constexpr float kMargin = 2;
    return band_rows > 0 && (bottom < -kMargin || top > band_rows + kMargin);
  }

  // Where drawing may start: the topmost UI fill that paints the whole canvas opaque (an
  // ad's backdrop, say) hides the world and every control under it.
  struct Start {
    // The defaults mean no cover was found: draw the world, then the UI from its first drawable.
    bool covered = false;
    size_t object = 0;    // index into the draw list
    size_t drawable = 0;  // index among that object's drawables
  };
  Start first_shown(const std::vector<Object*>& list) const;

  struct Item {
    const Object* object;
    const SpriteRenderer* sprite;
  };
  // The world's sprites in drawing order.
  std::vector<Item> world_items() const;
  // Whether the first of them paints the whole canvas opaque (a board's backdrop): then the
  // canvas's clear colour under it is never seen.
  bool world_covers_canvas(const std::vector<Item>& items);
  void draw_world(const Viewport& vp, const std::vector<Item>& items);
  void draw_ui(const Viewport& vp, const std::vector<Object*>& list, Start start);
  void submit(const std::shared_ptr<const Texture>& texture);
};

namespace {

// Multiplies two 0..255 channels as fractions, rounding to nearest: 128 by 128 gives 16511 / 255 =
// 64. A factor of 255 returns the other value unchanged, so opaque by opaque stays opaque.
uint8_t mul(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }

SDL_Vertex to_sdl(const Viewport& vp, Vec2 canvas, Color c, Vec2 uv) {
  const Vec2 w = canvas_to_window(vp, canvas);
  // Our v runs up from the bottom row; SDL's runs down from the top row.
  return SDL_Vertex{{w.x, w.y}, {c.r, c.g, c.b, c.a}, {uv.x, 1 - uv.y}};
}

}  // namespace

void Renderer::Impl::submit(const std::shared_ptr<const Texture>& texture) {
  if (vertices.empty()) return;
  SDL_Texture* gpu = nullptr;
  if (texture) {
    gpu = uploads.get(texture);
    // Going on with a null texture would paint the mesh as a plain coloured shape, so a picture
    // without an upload is left out.
    if (!gpu) return;
  }
  batch.draw(gpu, vertices);
}

std::vector<Renderer::Impl::Item> Renderer::Impl::world_items() const {
  std::vector<Item> items;
  for (const Object* o : scene.objects()) {
    if (o->destroy_pending() || !o->shown()) continue;
    for (const SpriteRenderer* s : o->get_all<SpriteRenderer>()) items.push_back({o, s});
  }
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.sprite->order() < b.sprite->order(); });
  return items;
}

bool Renderer::Impl::world_covers_canvas(const std::vector<Item>& items) {
  const auto first = std::find_if(items.begin(), items.end(), [](const Item& i) { return i.sprite->drawable(); });
  if (first == items.end()) return false;
  if (first->object->rotation_z() != 0 || first->sprite->tint().a != 255) return false;
  const Vec3 p = first->object->position();
  const Vec2 half = first->sprite->size() * 0.5f;
  if (p.x - std::fabs(half.x) > 0 || p.y - std::fabs(half.y) > 0 || p.x + std::fabs(half.x) < kCanvasWidth ||
      p.y + std::fabs(half.y) < kCanvasHeight)
    return false;
  // Asked only for a picture that covers the canvas, so every band draws it anyway.
  const auto texture = first->sprite->texture();
  SDL_Texture* gpu = texture ? uploads.get(texture) : nullptr;
  // Opaque pictures are uploaded to draw without blending (see texture_uploads.cpp).
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  return gpu && SDL_GetTextureBlendMode(gpu, &mode) == 0 && mode == SDL_BLENDMODE_NONE;
}

void Renderer::Impl::draw_world(const Viewport& vp, const std::vector<Item>& items) {
  for (const Item& item : items) {
    if (!item.sprite->drawable()) continue;
    const Vec3 p = item.object->position();
    const Color tint = item.sprite->tint();
    if (const auto texture = item.sprite->texture(); texture && item.object->rotation_z() != 0) {
      // Turned pictures go as one rotated copy; see quad_batch.h for why not triangles.
      const Vec2 c = canvas_to_window(vp, {p.x, p.y});
      const Vec2 size = item.sprite->size() * vp.scale;
      const float reach = 0.5f * std::hypot(size.x, size.y);  // any turn stays within it
      if (off_band(c.y - reach, c.y + reach)) continue;
      if (SDL_Texture* gpu = uploads.get(texture)) {
        constexpr double kDegrees = 180.0 / 3.14159265358979323846;
        batch.copy_rotated(gpu, {c.x, c.y}, {size.x, size.y}, -item.object->rotation_z() * kDegrees,
                           {tint.r, tint.g, tint.b, tint.a});
      }
      continue;
    }
    const Vec2 half = item.sprite->size() * 0.5f;
    const float c = std::cos(item.object->rotation_z()), s = std::sin(item.object->rotation_z());
    auto corner = [&](float x, float y) { return Vec2{p.x + x * c - y * s, p.y + x * s + y * c}; };
    const SDL_Vertex bl = to_sdl(vp, corner(-half.x, -half.y), tint, {0, 0});
    const SDL_Vertex br = to_sdl(vp, corner(half.x, -half.y), tint, {1, 0});
    const SDL_Vertex tr = to_sdl(vp, corner(half.x, half.y), tint, {1, 1});
    const SDL_Vertex tl = to_sdl(vp, corner(-half.x, half.y), tint, {0, 1});
    vertices.assign({bl, br, tr, bl, tr, tl});
    if (off_band(std::min({bl.position.y, br.position.y, tr.position.y, tl.position.y}),
                 std::max({bl.position.y, br.position.y, tr.position.y, tl.position.y})))
      continue;
    submit(item.sprite->texture());
  }
}

namespace {

bool covers_canvas_opaque(Drawable& g, Vec3 at) {
  // A texture may have transparent texels, so a textured drawable is never taken as a cover, nor
  // is one whose tint is faded.
  if (g.texture() || g.state_tint().a != 255) return false;
  const std::vector<UiVertex>& mesh = g.mesh();
  if (mesh.empty()) return false;
  float left = std::numeric_limits<float>::max(), right = std::numeric_limits<float>::lowest();
  float low = left, high = right;
  for (const UiVertex& v : mesh) {
    if (v.color.a != 255) return false;
    left = std::min(left, at.x + v.position.x);
    right = std::max(right, at.x + v.position.x);
    low = std::min(low, at.y + v.position.y);
    high = std::max(high, at.y + v.position.y);
  }
  // Axis-aligned quads only: anything else (a turned or odd mesh) is not taken as a cover.
  return mesh.size() == 6 && left <= 0 && low <= 0 && right >= kCanvasWidth && high >= kCanvasHeight;
}

}  // namespace

// Searches from the last drawn control and drawable backwards, so the first cover found is the
// topmost one and the least gets drawn.
Renderer::Impl::Start Renderer::Impl::first_shown(const std::vector<Object*>& list) const {
  for (size_t i = list.size(); i-- > 0;) {
    // Most controls are far smaller than the canvas: their rectangle rules them out unlooked.
    const UiRect* rect = list[i]->get<UiRect>();
    // A control without a UiRect is passed over as well, and so never counts as a cover.
    if (!rect || rect->size().x < kCanvasWidth || rect->size().y < kCanvasHeight) continue;
    const std::vector<Drawable*> parts = list[i]->get_all<Drawable>();
    for (size_t j = parts.size(); j-- > 0;)
      if (covers_canvas_opaque(*parts[j], list[i]->position())) return Start{true, i, j};
  }
  return Start{};
}

void Renderer::Impl::draw_ui(const Viewport& vp, const std::vector<Object*>& list, Start start) {
  for (size_t i = start.object; i < list.size(); ++i) {
    const Object* o = list[i];
    const Vec3 p = o->position();
    const std::vector<Drawable*> parts = o->get_all<Drawable>();
    // The drawable index applies only to the covering object: with a start of object 3, drawable
    // 1, object 3 begins at 1 and object 4 at 0.
    for (size_t j = i == start.object ? start.drawable : 0; j < parts.size(); ++j) {
      Drawable* g = parts[j];
      const std::vector<UiVertex>& mesh = g->mesh();
      if (mesh.empty()) continue;
      const Color tint = g->state_tint();
      vertices.clear();
      float top = std::numeric_limits<float>::max(), bottom = std::numeric_limits<float>::lowest();
      for (const UiVertex& v : mesh) {
        const Color c{mul(v.color.r, tint.r), mul(v.color.g, tint.g), mul(v.color.b, tint.b),
                      mul(v.color.a, tint.a)};
        vertices.push_back(to_sdl(vp, {p.x + v.position.x, p.y + v.position.y}, c, v.uv));
        top = std::min(top, vertices.back().position.y);
        bottom = std::max(bottom, vertices.back().position.y);
      }
      // Limits come from the mesh itself, not the control's rectangle, so parts drawn outside that
      // rectangle still count.
      if (off_band(top, bottom)) continue;
      submit(g->texture());
    }
  }
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here, where Impl is a complete type, because unique_ptr needs that to delete it.
Renderer::~Renderer() = default;

// Returns null for a null target, so callers must check unless they know the target exists.
std::unique_ptr<Renderer> Renderer::create(SDL_Renderer* target, Scene& scene, UiSystem& ui) {
  if (!target) return nullptr;
  return std::unique_ptr<Renderer>(new Renderer(std::make_unique<Impl>(target, scene, ui)));
}

StagedPicture Renderer::stage(const std::shared_ptr<const Texture>& texture) const {
  return impl_->uploads.stage(texture);
}

void Renderer::prepare(const StagedPicture& staged) { impl_->uploads.put(staged); }

uint64_t Renderer::upload_count() const { return impl_->uploads.upload_count(); }

size_t Renderer::upload_bytes() const { return impl_->uploads.held_bytes(); }

// Asks for the output size at every call, so a resized window is picked up by the next draw.
void Renderer::draw() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(impl_->target, &w, &h);
  draw(w, h);
}

void Renderer::draw(int output_w, int output_h) {
  draw_band(output_w, output_h, 0);
  // Read after drawing: a glyph atlas that grew while the labels were laid out is drawn.
  drawn_ = {true, impl_->scene.drawn_version(), Texture::applied_count(), clear_color_, output_w, output_h};
}

bool Renderer::picture_changed(int output_w, int output_h) const {
  return !drawn_.valid || drawn_.scene_version != impl_->scene.drawn_version() ||
         drawn_.textures_applied != Texture::applied_count() || !(drawn_.clear == clear_color_) ||
         drawn_.output_w != output_w || drawn_.output_h != output_h;
}

void Renderer::draw_band(int output_w, int output_h, int first_row) {
  // A band is not the whole frame: the window's frame is drawn again after one.
  drawn_.valid = false;
  SDL_Renderer* r = impl_->target;
  int target_w = 0, target_h = 0;
  SDL_GetRendererOutputSize(r, &target_w, &target_h);
  impl_->band_rows = target_h < output_h ? static_cast<float>(target_h) : 0;
  viewport_ = letterbox(output_w, output_h);
  viewport_.y -= first_row;
  impl_->batch.set_band_top(first_row);
  SDL_RenderSetViewport(r, nullptr);
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  if (viewport_.w > 0 && viewport_.h > 0) {
    const SDL_Rect canvas{viewport_.x, viewport_.y, viewport_.w, viewport_.h};
    const std::vector<Object*> controls = impl_->ui.draw_list();
    const Impl::Start start = impl_->first_shown(controls);
    const std::vector<Impl::Item> world = start.covered ? std::vector<Impl::Item>{} : impl_->world_items();
    // Under an opaque cover the clear colour is never seen: filling the canvas with it is
    // a whole canvas of pixels for nothing, the largest fill of a frame on a software GPU.
    if (!start.covered && !impl_->world_covers_canvas(world)) {
      SDL_SetRenderDrawColor(r, clear_color_.r, clear_color_.g, clear_color_.b, clear_color_.a);
      SDL_RenderFillRect(r, &canvas);
    }
    // Nothing may spill into the bars.
    SDL_RenderSetClipRect(r, &canvas);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    if (!start.covered) impl_->draw_world(viewport_, world);
    impl_->draw_ui(viewport_, controls, start);
    SDL_RenderSetClipRect(r, nullptr);
  }
  if (impl_->band_rows > 0)
    impl_->uploads.drop_idle(band_upload_budget_);
  else
    impl_->uploads.drop_unused();
}

}  // namespace pf
