#pragma once
// A drawable UI control part. A drawable builds its mesh (a triangle list) in its own
// coordinates, centred on the object and y up; every vertex effect on the same object then
// rewrites the list, and the renderer draws what comes out. Drawables are drawn only on
// objects with a UiRect, whose size is the drawable's size.
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace pf {

class Texture;
class UiRect;

struct UiVertex {
  Vec2 position;  // relative to the object's world position, y up
  Color color;
  Vec2 uv;  // texture coordinates 0..1, v = 0 at the bottom row
};

// Rewrites a drawable's vertex list each time the drawable rebuilds its mesh (text, colour,
// size or sprite changed). Effects run in the order they were added to the object.
class VertexEffect : public Component {
 public:
  virtual void edit_vertices(std::vector<UiVertex>& vertices) = 0;
  // Call after changing the effect's settings, so the object's drawables rebuild.
  void refresh() const;
};

class Drawable : public Component {
 public:
  Color color() const { return color_; }
  void set_color(Color color);

  // The final vertex list (effects applied), rebuilt first if anything it depends on changed.
  const std::vector<UiVertex>& mesh();
  void set_mesh_dirty() {
    dirty_ = true;
    note_drawn_change();
  }

  // What the mesh samples; nullptr draws the vertex colours alone.
  virtual std::shared_ptr<const Texture> texture() const { return nullptr; }

  // Multiplied into the vertex colours at draw time, after the effects (a button's pressed
  // tint); it does not rebuild the mesh.
  Color state_tint() const { return state_tint_; }
  void set_state_tint(Color tint) {
    if (tint == state_tint_) return;
    state_tint_ = tint;
    note_drawn_change();
  }

  UiRect* rect() const;
  Vec2 size() const;  // the rectangle's size, or 0 x 0 without one

 protected:
  explicit Drawable(Color color) : color_(color) {}
  // Fills `out` (empty on entry) with the undecorated triangles.
  virtual void build_mesh(std::vector<UiVertex>& out) = 0;
  // Something only the subclass can see changed since the last build.
  virtual bool content_changed() const { return false; }
  // Runs after the effects: additions that keep their own colours (outline, shadow).
  virtual void decorate_mesh(std::vector<UiVertex>& /*vertices*/) {}

  // Two triangles covering [lo, hi] with the uv rectangle [uv_lo, uv_hi].
  static void add_quad(std::vector<UiVertex>& out, Vec2 lo, Vec2 hi, Vec2 uv_lo, Vec2 uv_hi, Color color);

 private:
  Color color_;
  Color state_tint_{};
  bool dirty_ = true;
  uint64_t rect_version_ = 0;
  size_t effect_count_ = 0;
  std::vector<UiVertex> mesh_;
};

}  // namespace pf
