/*
 * Pixels live in one float array, four values each, row by row, with colour already multiplied by
 * alpha. Drawing code adds to it through blend, which takes straight colour, or through draw,
 * which lays another canvas over this one. The usual last steps are downsample, to average an
 * oversized picture, and to_rgba8, which divides alpha back out and rounds to bytes. The free
 * functions at the top work on straight colours, before they reach a canvas.
 */
#include "canvas.h"

#include <cmath>

namespace assetgen {

Rgba mix(Rgba a, Rgba b, double t) {
  const float u = static_cast<float>(t);
  return Rgba{a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u,
              a.a + (b.a - a.a) * u};
}

// For example, k = 1.35 lifts a channel of 0.2 to 0.2 + 0.8 * 0.35 = 0.48, while k = 0.45 lowers
// it to 0.09. At k = 2 every channel reaches 1.
Rgba scale_rgb(Rgba c, double k) {
  auto f = [k](float v) {
    // Above 1 move towards white so bright tints stay saturated instead of clipping.
    if (k >= 1.0) return static_cast<float>(v + (1.0 - v) * (k - 1.0));
    return static_cast<float>(v * k);
  };
  return Rgba{f(c.r), f(c.g), f(c.b), c.a};
}

Rgba with_alpha(Rgba c, double alpha) { return Rgba{c.r, c.g, c.b, static_cast<float>(alpha)}; }

Canvas::Canvas(int width, int height)
    : w_(width), h_(height), px_(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0.0f) {}

void Canvas::blend(int x, int y, Rgba c, double coverage) {
  // Pixels outside the canvas are skipped here, so shapes may hang over the edge. premul has no
  // such test and needs coordinates inside.
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  float a = c.a * static_cast<float>(coverage);
  if (a <= 0.0f) return;
  // Without this cap, keep would turn negative and subtract what is already painted.
  if (a > 1.0f) a = 1.0f;
  float* p = &px_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4];
  const float keep = 1.0f - a;
  p[0] = c.r * a + p[0] * keep;
  p[1] = c.g * a + p[1] * keep;
  p[2] = c.b * a + p[2] * keep;
  p[3] = a + p[3] * keep;
}

Rgba Canvas::premul(int x, int y) const {
  const float* p = &px_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4];
  return Rgba{p[0], p[1], p[2], p[3]};
}

void Canvas::draw(const Canvas& src, int dx, int dy) {
  for (int y = 0; y < src.h_; ++y) {
    for (int x = 0; x < src.w_; ++x) {
      const int tx = x + dx;
      const int ty = y + dy;
      if (tx < 0 || ty < 0 || tx >= w_ || ty >= h_) continue;
      const Rgba s = src.premul(x, y);
      if (s.a <= 0.0f) continue;
      float* p = &px_[(static_cast<size_t>(ty) * static_cast<size_t>(w_) + static_cast<size_t>(tx)) * 4];
      const float keep = 1.0f - s.a;
      // The source is already premultiplied, so it is added as it is; multiplying by s.a again
      // would darken soft edges.
      p[0] = s.r + p[0] * keep;
      p[1] = s.g + p[1] * keep;
      p[2] = s.b + p[2] * keep;
      p[3] = s.a + p[3] * keep;
    }
  }
}

Canvas Canvas::downsample(int factor) const {
  // The factor must be at least 1. The division drops leftover pixels: a width of 10 with factor 4
  // gives 2 columns, and the last 2 source columns are not read.
  Canvas out(w_ / factor, h_ / factor);
  const float inv = 1.0f / static_cast<float>(factor * factor);
  for (int y = 0; y < out.h_; ++y) {
    for (int x = 0; x < out.w_; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (int sy = 0; sy < factor; ++sy) {
        for (int sx = 0; sx < factor; ++sx) {
          // Averaging premultiplied values keeps the colour of transparent pixels from bleeding
          // into edges.
          const Rgba s = premul(x * factor + sx, y * factor + sy);
          sum[0] += s.r;
          sum[1] += s.g;
          sum[2] += s.b;
          sum[3] += s.a;
        }
      }
      float* p = &out.px_[(static_cast<size_t>(y) * static_cast<size_t>(out.w_) + static_cast<size_t>(x)) * 4];
      for (int i = 0; i < 4; ++i) p[i] = sum[i] * inv;
    }
  }
  return out;
}

std::vector<uint8_t> Canvas::to_rgba8(bool dither) const {
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  std::vector<uint8_t> out(static_cast<size_t>(w_) * static_cast<size_t>(h_) * 4);
  auto quantise = [](float v, float offset) {
    float s = v * 255.0f + offset;
    if (s < 0.0f) s = 0.0f;
    if (s > 255.0f) s = 255.0f;
    return static_cast<uint8_t>(std::floor(s));
  };
  for (int y = 0; y < h_; ++y) {
    for (int x = 0; x < w_; ++x) {
      // The offsets run from 0.5/16 = 0.03125 to 15.5/16 = 0.96875 and average 0.5, so a value of
      // 100.25 becomes 101 in a quarter of the 4x4 cells and 100 in the rest.
      const float offset = dither ? (static_cast<float>(kBayer[y & 3][x & 3]) + 0.5f) / 16.0f : 0.5f;
      const Rgba p = premul(x, y);
      uint8_t* o = &out[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4];
      // Alpha is rounded plainly even when dithering, so flat translucent areas get no pattern. A
      // result of 0 also catches p.a = 0 before the division below.
      const uint8_t a8 = quantise(p.a, 0.5f);
      o[3] = a8;
      if (a8 == 0) {
        o[0] = o[1] = o[2] = 0;  // keeps fully transparent pixels byte-identical
        continue;
      }
      const float inv = 1.0f / p.a;
      o[0] = quantise(p.r * inv, offset);
      o[1] = quantise(p.g * inv, offset);
      o[2] = quantise(p.b * inv, offset);
    }
  }
  return out;
}

}  // namespace assetgen
