/*
 * Caches an element's triangles and rebuilds them only when something they depend on has changed.
 * Setters and effects just mark the mesh dirty; the next mesh() call builds it, passes it through
 * the effects in turn, then decorates it.
 */
#include "platform/ui/drawable.h"

#include "platform/scene/object.h"
#include "platform/ui/ui_rect.h"

namespace pf {

void VertexEffect::refresh() const {
  for (Drawable* g : object().get_all<Drawable>()) g->set_mesh_dirty();
}

void Drawable::set_color(Color color) {
  if (color == color_) return;
  color_ = color;
  set_mesh_dirty();
}

UiRect* Drawable::rect() const { return object().get<UiRect>(); }

Vec2 Drawable::size() const {
  const UiRect* r = rect();
  return r ? r->size() : Vec2{};
}

const std::vector<UiVertex>& Drawable::mesh() {
  const UiRect* r = rect();
  const uint64_t rect_version = r ? r->version() : 0;
  const std::vector<VertexEffect*> effects = object().get_all<VertexEffect>();
  // content_changed() comes last and is not called when an earlier test already asks for a
  // rebuild.
  if (dirty_ || rect_version != rect_version_ || effects.size() != effect_count_ || content_changed()) {
    mesh_.clear();
    build_mesh(mesh_);
    for (VertexEffect* e : effects) e->edit_vertices(mesh_);
    decorate_mesh(mesh_);
    dirty_ = false;
    rect_version_ = rect_version;
    effect_count_ = effects.size();
  }
  return mesh_;
}

// Appends two triangles, six vertices in all, sharing the diagonal from bl to tr and wound the
// same way.
void Drawable::add_quad(std::vector<UiVertex>& out, Vec2 lo, Vec2 hi, Vec2 uv_lo, Vec2 uv_hi, Color color) {
  const UiVertex bl{{lo.x, lo.y}, color, {uv_lo.x, uv_lo.y}};
  const UiVertex br{{hi.x, lo.y}, color, {uv_hi.x, uv_lo.y}};
  const UiVertex tr{{hi.x, hi.y}, color, {uv_hi.x, uv_hi.y}};
  const UiVertex tl{{lo.x, hi.y}, color, {uv_lo.x, uv_hi.y}};
  out.insert(out.end(), {bl, br, tr, bl, tr, tl});
}

}  // namespace pf
