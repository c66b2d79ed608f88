#pragma once
// A text label: UTF-8, "\n" breaks lines, laid out inside the object's UiRect (no wrapping).
// Glyphs come from the UI font (see fonts.h); with no font the label draws nothing. Mesh
// effects see the glyph quads; outline and shadow copies are added after them, in their own
// colours, so an effect never recolours the outline.
#include <memory>
#include <string>

#include "platform/ui/drawable.h"

namespace pf {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct LabelDef {
  std::string text;
  int font_size = 32;  // pixels (canvas units); clamped to 1..400
  Color color{255, 255, 255, 255};
  HAlign h_align = HAlign::Center;
  VAlign v_align = VAlign::Middle;
  int outline_width = 0;  // 0: no outline
  Color outline_color{0, 0, 0, 255};
  Vec2 shadow_offset{};  // (0, 0): no shadow; y up, so (2, -2) falls to the lower right
  Color shadow_color{0, 0, 0, 128};
  // Drawn smaller than font_size when the text would be wider than the UiRect (a number
  // that grew, say), so it never spills off its plate.
  bool shrink_to_fit = false;
};

class Label final : public Drawable {
 public:
  explicit Label(LabelDef def = {});

  const std::string& text() const { return def_.text; }
  void set_text(std::string text);
  int font_size() const { return def_.font_size; }
  // The size the text is drawn at: font_size, or less when shrunk to fit.
  int drawn_font_size() const { return drawn_size_ ? drawn_size_ : def_.font_size; }
  void set_font_size(int size);
  HAlign h_align() const { return def_.h_align; }
  VAlign v_align() const { return def_.v_align; }
  void set_alignment(HAlign h, VAlign v);
  void set_outline(int width, Color color);
  void set_shadow(Vec2 offset, Color color);
  void set_shrink_to_fit(bool on);

  std::shared_ptr<const Texture> texture() const override { return atlas_texture_; }

 protected:
  void build_mesh(std::vector<UiVertex>& out) override;
  bool content_changed() const override;
  void decorate_mesh(std::vector<UiVertex>& vertices) override;

 private:
  LabelDef def_;
  std::shared_ptr<const Texture> atlas_texture_;
  uint64_t atlas_generation_ = 0;
  int drawn_size_ = 0;
};

}  // namespace pf
