// The start-up screen's pictures and the window icon: a sunny candy backdrop with soft
// floating sweets, and a peppermint lollipop emblem (the icon is the same lollipop, small).
#include <cmath>
#include <string>

#include "game/assets/asset_list.h"
#include "kit.h"
#include "palette.h"
#include "rng.h"
#include "sprites.h"

namespace assetgen {
namespace {

Canvas draw_backdrop() {
  constexpr double kW = 640, kH = 960;
  Canvas c(640, 960);
  // Sky from warm pink at the top to deep grape at the bottom, with sun rays behind the
  // emblem's place.
  const Vec2 sun{320, 330};
  fill_paint(c, whole(c), [](Vec2) { return -10.0; },
             [&](Vec2 p) {
               const double t = p.y / kH;
               Rgba col = gradient({{0.0, hex(0xFF9EC7)}, {0.4, hex(0xE25AA8)}, {0.75, hex(0x8A2F92)}, {1.0, hex(0x3C1460)}}, t);
               const double a = datan2(p.y - sun.y, p.x - sun.x);
               const double ray = dsin(a * 12.0);
               const double near = 1.0 - smoothstep(0.0, 620.0, length(p - sun));
               return mix(col, hex(0xFFE9A8), 0.16 * near * smoothstep(0.1, 0.6, ray));
             });
  // A glow where the emblem sits.
  fill_soft(c, whole(c), [&](Vec2 p) { return sd_circle(p, sun, 150); }, hex(0xFFF2C0, 0.45f), 120.0);
  // Floating candy balls, out of focus, never over the title band.
  Rng rng = Rng::for_name("start-backdrop-sweets");
  for (int i = 0; i < 26; ++i) {
    const Vec2 at{rng.unit() * kW, rng.unit() * kH};
    if (at.y > 520 && at.y < 700) continue;
    const double r = 10.0 + rng.unit() * 26.0;
    const Rgba col = palette::kCandy[rng.range(0, 8)];
    fill_soft(c, whole(c), [&](Vec2 p) { return sd_circle(p, at, r); }, with_alpha(col, 0.35 + 0.25 * rng.unit()),
              2.0 + r * 0.2);
    fill_soft(c, whole(c), [&](Vec2 p) { return sd_circle(p, at - Vec2{r * 0.35, r * 0.35}, r * 0.3); },
              hex(0xFFFFFF, 0.25f), r * 0.2);
  }
  // A candy-striped floor along the bottom.
  const Box floor{0, kH - 90, kW, kH};
  fill_paint(c, floor, [&](Vec2 p) { return sd_round_rect(p, floor, 0.0); },
             [&](Vec2 p) {
               const double stripe = dsin((p.x + p.y) * kTwoPi / 48.0);
               Rgba col = mix(palette::kCream, palette::kStrawberry, smoothstep(-0.15, 0.15, stripe));
               return scale_rgb(col, 0.55 + 0.35 * (1.0 - (p.y - floor.y0) / floor.height()));
             });
  fill(c, floor, [&](Vec2 p) { return absd(p.y - floor.y0) - 1.5; }, hex(0x5E0F2A));
  return c;
}

// A round peppermint lollipop on a stick, drawn into `c` around `centre`.
void lollipop(Canvas& c, Vec2 centre, double radius, bool with_stick) {
  if (with_stick) {
    const Box stick{centre.x - radius * 0.09, centre.y + radius * 0.6, centre.x + radius * 0.09, centre.y + radius * 1.75};
    fill_paint(c, stick, [&](Vec2 p) { return sd_round_rect(p, stick, radius * 0.09); },
               [&](Vec2 p) { return gradient({{0.0, hex(0xFFFFFF)}, {1.0, hex(0xD8CCE0)}}, (p.x - stick.x0) / stick.width()); });
  }
  fill_soft(c, whole(c), [&](Vec2 p) { return sd_circle(p, centre + Vec2{0, radius * 0.06}, radius); },
            hex(0x12051C, 0.35f), radius * 0.08);
  shade(c, Box{centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius}, 3, [&](Vec2 p) {
    const Vec2 d = p - centre;
    const double r = length(d);
    if (r > radius) return Rgba{0, 0, 0, 0};
    // A spiral: the stripe phase turns with the distance from the middle.
    const double a = datan2(d.y, d.x);
    const double swirl = dsin(a * 4.0 + r / radius * 7.0);
    Rgba col = swirl > 0 ? palette::kStrawberry : palette::kCream;
    // Lit from the upper left, darker towards the rim.
    const double light = 1.1 - 0.35 * (r / radius) - 0.15 * (d.x + d.y) / radius;
    col = scale_rgb(col, light);
    return col;
  });
  fill(c, whole(c), [&](Vec2 p) { return absd(sd_circle(p, centre, radius - 1.0)) - 1.2; }, hex(0x5E0F2A));
  const Vec2 gloss = centre - Vec2{radius * 0.38, radius * 0.42};
  fill_soft(c, whole(c), [&](Vec2 p) { return sd_ellipse(p, gloss, radius * 0.26, radius * 0.14); },
            hex(0xFFFFFF, 0.6f), radius * 0.06);
}

Canvas draw_emblem() {
  Canvas c(360, 360);
  lollipop(c, Vec2{180, 140}, 112, true);
  // Three candy balls around the stick.
  glossy_disc(c, Vec2{96, 300}, 34, palette::kLemon);
  glossy_disc(c, Vec2{264, 300}, 34, palette::kSky);
  glossy_disc(c, Vec2{180, 318}, 30, palette::kLime);
  return c;
}

// The icon on a square of `size` px. A tile with rounded corners on a clear ground; or,
// `full_bleed`, the tile's colours over the whole square with the sweets inside the middle
// 80 % circle, where a phone's launcher may cut any shape (and older ones add no corners).
Canvas draw_icon_square(int size, bool full_bleed) {
  Canvas big(size, size);
  const double s = size / 256.0;
  const Box tile = full_bleed ? whole(big) : Box{8 * s, 8 * s, 248 * s, 248 * s};
  fill_paint(big, tile, [&](Vec2 p) { return sd_round_rect(p, tile, full_bleed ? 0.0 : 52 * s); },
             [&](Vec2 p) { return gradient({{0.0, hex(0xFF7FBE)}, {1.0, hex(0x7A2A8C)}}, p.y / size); });
  // Full bleed: the same drawing shrunk about the middle, so its farthest sweet stays
  // inside the safe circle (radius 0.4 of the size).
  const double k = full_bleed ? 0.74 : 1.0;
  const Vec2 mid{128 * s, 128 * s};
  const auto at = [&](double x, double y) { return mid + (Vec2{x * s, y * s} - mid) * k; };
  lollipop(big, at(128, 118), 86 * s * k, false);
  glossy_disc(big, at(70, 206), 26 * s * k, palette::kLemon);
  glossy_disc(big, at(186, 206), 26 * s * k, palette::kSky);
  return big;
}

// The icon drawn on a `size` px square, its shapes laid out on 256 px and scaled.
Canvas draw_icon_at(int size) { return draw_icon_square(size, false); }

// The icon at 256 px, the size every smaller power of two is reduced from.
Canvas draw_icon_256() { return draw_icon_at(256); }

// Drawn at four times the size and reduced, so the small picture stays smooth.
Canvas draw_icon() { return draw_icon_256().downsample(4); }

}  // namespace

void write_start_art(Output& out) {
  out.sprite(assets::kLoadingBackdrop, draw_backdrop(), true);
  out.sprite(assets::kLoadingEmblem, draw_emblem());
  out.sprite(assets::kAppIcon, draw_icon());
}

void write_app_icons(Output& out, std::string_view name) {
  const Canvas big = draw_icon_256();
  for (int size : {16, 32, 64, 128, 256}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size) + "/apps/";
    out.sprite(folder + std::string(name), size == 256 ? big : big.downsample(256 / size));
  }
  // 48 px, the size desktops ask for most, does not divide 256: drawn at four times it.
  out.sprite("48x48/apps/" + std::string(name), draw_icon_at(192).downsample(4));
}

void write_web_icons(Output& out) {
  // Drawn at twice the size and reduced, as the desktop's small icons are.
  out.sprite("icon-192", draw_icon_square(384, false).downsample(2));
  out.sprite("icon-512", draw_icon_square(512, false));
  out.sprite("icon-maskable-512", draw_icon_square(512, true));
  // The phone's home screen rounds its corners itself and shows no transparency.
  out.sprite("apple-touch-icon", draw_icon_square(360, true).downsample(2));
  out.sprite("favicon-32", draw_icon_square(128, false).downsample(4));
}

}  // namespace assetgen
