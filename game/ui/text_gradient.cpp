/*
 * Recolours a graphic's vertices in two passes: the first finds the lowest and highest y, the
 * second turns each vertex's height into a fraction that Blend applies to all four channels.
 */
#include "game/ui/text_gradient.h"

#include <cstdint>

namespace {

// The difference is taken in int because top may be smaller than bottom. The result is truncated:
// 0 to 255 at t = 0.5 gives 127.
uint8_t Blend(uint8_t bottom, uint8_t top, float t) {
  const int difference = static_cast<int>(top) - static_cast<int>(bottom);
  const int value = static_cast<int>(static_cast<float>(bottom) + t * static_cast<float>(difference));
  return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

}  // namespace

void TextGradient::edit_vertices(std::vector<pf::UiVertex>& vertices) {
  if (vertices.empty()) return;
  float top = vertices[0].position.y;
  float bottom = top;
  for (size_t i = 1; i < vertices.size(); ++i) {
    const float y = vertices[i].position.y;
    if (y > top) top = y;
    if (y < bottom) bottom = y;
  }
  const float height = top - bottom;
  for (size_t i = 0; i < vertices.size(); ++i) {
    pf::UiVertex v = vertices[i];
    // A flat graphic has no height to blend over; it takes the bottom colour.
    float t = height > 0 ? (v.position.y - bottom) / height : 0.0f;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    v.color = {Blend(bottomColor.r, topColor.r, t), Blend(bottomColor.g, topColor.g, t),
               Blend(bottomColor.b, topColor.b, t), Blend(bottomColor.a, topColor.a, t)};
    vertices[i] = v;
  }
}
