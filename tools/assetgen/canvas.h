#pragma once
// An RGBA picture with premultiplied float channels and source-over compositing: the
// drawing routines paint coverage-weighted colours into it, the writer quantises once.
#include <cstdint>
#include <vector>

namespace assetgen {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB with an alpha in [0, 1].
constexpr Rgba hex(uint32_t rgb, float alpha = 1.0f) {
  return Rgba{static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
              static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
              static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}
Rgba mix(Rgba a, Rgba b, double t);
Rgba scale_rgb(Rgba c, double k);  // brighter (k > 1) or darker (k < 1), alpha kept
Rgba with_alpha(Rgba c, double alpha);

class Canvas {
 public:
  Canvas(int width, int height);
  int width() const { return w_; }
  int height() const { return h_; }
  // Paints straight colour `c` over the pixel with weight coverage * c.a.
  void blend(int x, int y, Rgba c, double coverage);
  // Premultiplied pixel.
  Rgba premul(int x, int y) const;
  // Composites `src` (premultiplied) at integer offset.
  void draw(const Canvas& src, int dx, int dy);
  // Box-filtered reduction by an integer factor.
  Canvas downsample(int factor) const;
  // 8-bit straight RGBA rows, top row first; ordered dithering hides gradient banding.
  std::vector<uint8_t> to_rgba8(bool dither) const;

 private:
  int w_, h_;
  std::vector<float> px_;
};

}  // namespace assetgen
