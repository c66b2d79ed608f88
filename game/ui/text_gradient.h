#pragma once
// A vertical two-colour gradient over a whole UI graphic: its lowest vertex takes
// bottomColor, its highest topColor, the rest blend by height. Several lines of a label share
// one gradient. The graphic's own colour is replaced, not mixed in.
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/drawable.h"

// A colour from float channels: each clamped to 0..1, times 255, to the nearest integer.
constexpr pf::Color ColorFromFloats(float r, float g, float b, float a) {
  auto channel = [](float v) {
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
  };
  return {channel(r), channel(g), channel(b), channel(a)};
}

class TextGradient : public pf::VertexEffect {
 public:
  TextGradient() = default;
  TextGradient(pf::Color top, pf::Color bottom) : topColor(top), bottomColor(bottom) {}

  pf::Color topColor = ColorFromFloats(1, 1, 1, 1);
  pf::Color bottomColor = ColorFromFloats(0, 0, 0, 1);

  void edit_vertices(std::vector<pf::UiVertex>& vertices) override;
};
