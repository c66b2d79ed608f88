// The board background: a deep candy gradient, a faint dotted and striped pattern,
// scattered sprinkles, a vignette and a peppermint frame.
#include <cmath>

#include "game/assets/asset_list.h"
#include "kit.h"
#include "palette.h"
#include "rng.h"
#include "sprites.h"

namespace assetgen {
namespace {

// Paints two full-size pictures, one for the lobby and one for the board, by laying translucent
// layers over an opaque gradient on a single canvas. Each helper draws over what is already there,
// so the call order in the two write functions decides what covers what. The helpers are shared,
// so a change to one shows in both pictures, except for the balls, which only the lobby has.
// Shapes are given as signed distances, negative inside, and the colour is worked out per point.
constexpr int kW = 640;
constexpr int kH = 960;
constexpr double kFrame = 14.0;

void base_gradient(Canvas& c) {
  // A constant negative distance puts every point well inside the shape, so the whole canvas is
  // painted with no edge to soften.
  fill_paint(c, whole(c), [](Vec2) { return -10.0; },
             [](Vec2 p) {
               const double t = p.y / kH;
               Rgba col = gradient({{0.0, hex(0x2B0F54)}, {0.45, hex(0x6B1F7A)}, {0.8, hex(0xB8367E)}, {1.0, hex(0xE0607E)}},
                                   t);
               // Diagonal ribbons, barely there.
               const double ribbon = dsin((p.x + p.y * 0.6) * kTwoPi / 90.0);
               col = scale_rgb(col, 1.0 + 0.035 * smoothstep(0.3, 0.5, ribbon));
               // Polka dots on a staggered grid.
               const double cell = 40.0;
               const double row = std::floor(p.y / cell);
               const double shift = (static_cast<int>(row) % 2 == 0) ? 0.0 : cell * 0.5;
               // Finds the centre of the dot cell holding the point. For (50, 50) the row is 1 and
               // the shift 20, so cx = floor(70 / 40) * 40 + 20 - 20 = 40 and cy = 60.
               const double cx = std::floor((p.x + shift) / cell) * cell + cell * 0.5 - shift;
               const double cy = row * cell + cell * 0.5;
               const double d = std::sqrt((p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy));
               // Full strength, a 7% tint, up to 4.5 px from the centre, fading to nothing at 5.5
               // px.
               col = mix(col, hex(0xFFD6F0), 0.07 * clamp01(5.5 - d));
               return col;
             });
}

void sprinkles(Canvas& c) {
  Rng rng = Rng::for_name("board-sprinkles");
  for (int i = 0; i < 90; ++i) {
    // The draws come from one sequence, so adding or moving a call changes every sprinkle after
    // it.
    const Vec2 centre{kFrame + rng.unit() * (kW - 2 * kFrame), kFrame + rng.unit() * (kH - 2 * kFrame)};
    const double angle = rng.unit() * kPi;
    const double half = 3.0 + rng.unit() * 2.5;
    const Vec2 dir{dcos(angle) * half, dsin(angle) * half};
    const Rgba col = with_alpha(palette::kCandy[rng.range(0, 8)], 0.16 + 0.12 * rng.unit());
    const Vec2 a = centre - dir;
    const Vec2 b = centre + dir;
    // Must hold the longest sprinkle: a half length of 5.5 plus the 1.6 radius is 7.1, which
    // leaves a little room for the soft edge.
    const Box box{centre.x - 8, centre.y - 8, centre.x + 8, centre.y + 8};
    fill(c, box, [&](Vec2 p) { return sd_segment(p, a, b) - 1.6; }, col);
  }
}

void vignette(Canvas& c) {
  fill_paint(c, whole(c), [](Vec2) { return -10.0; },
             [](Vec2 p) {
               const double dx = (p.x - kW * 0.5) / (kW * 0.5);
               const double dy = (p.y - kH * 0.45) / (kH * 0.55);
               // Left squared, as the thresholds below are meant for it. The middle stays clear up
               // to 0.45; a bottom corner gives 1 + 1 = 2, past 1.6, and gets the full 0.42.
               const double r2 = dx * dx + dy * dy;
               return hex(0x0E0418, static_cast<float>(0.42 * smoothstep(0.45, 1.6, r2)));
             });
}

void frame(Canvas& c) {
  const Box outer = whole(c);
  const Box inner{kFrame, kFrame, kW - kFrame, kH - kFrame};
  // Shadow the frame casts onto the playfield.
  fill_soft(c, inner, [&](Vec2 p) { return -sd_round_rect(p, inner, 18) - 2.0; }, hex(0x0E0418, 0.55f), 9.0);
  // Peppermint band.
  fill_paint(c, outer,
             [&](Vec2 p) { return maxd(sd_round_rect(p, outer, 0.0), -sd_round_rect(p, inner, 18)); },
             [&](Vec2 p) {
               const double stripe = dsin((p.x - p.y) * kTwoPi / 28.0);
               Rgba col = mix(hex(0xFFF4E6), hex(0xE8264A), smoothstep(-0.2, 0.2, stripe));
               // Rounded tube: lit in the middle of the band.
               const double d = -sd_round_rect(p, outer, 0.0);
               const double u = clamp01(d / kFrame);
               // Brightness runs from 0.62 at both edges to 1.17 at 7 px, the middle. The clamp
               // keeps the thicker corners at the edge value.
               return scale_rgb(col, 0.62 + 0.55 * dsin(u * kPi));
             });
  fill(c, outer, [&](Vec2 p) { return absd(sd_round_rect(p, inner, 18)) - 0.9; }, hex(0x5E0F2A));
  // The 0.8 offset moves the line fully inside the canvas; centred on the border, half of it would
  // be cut off.
  fill(c, outer, [&](Vec2 p) { return absd(sd_round_rect(p, outer, 0.0) + 0.8) - 0.8; }, hex(0x5E0F2A));
}

// Big soft candy balls drifting behind the lobby's buttons.
void lobby_balls(Canvas& c) {
  Rng rng = Rng::for_name("lobby-balls");
  for (int i = 0; i < 14; ++i) {
    const Vec2 centre{30 + rng.unit() * (kW - 60), 40 + rng.unit() * (kH - 80)};
    const double r = 18 + rng.unit() * 30;
    const Rgba base = palette::kCandy[rng.range(0, 8)];
    const Box box{centre.x - r - 4, centre.y - r - 4, centre.x + r + 4, centre.y + r + 4};
    fill_paint(c, box, [&](Vec2 p) { return sd_circle(p, centre, r); },
               [&](Vec2 p) {
                 // The factor on the angle must stay a whole number, or a seam would show where
                 // datan2 jumps from pi to -pi. The length term bends the six stripes into a
                 // swirl.
                 const double stripe = dsin(datan2(p.y - centre.y, p.x - centre.x) * 6.0 + length(p - centre) * 0.12);
                 Rgba col = mix(base, hex(0xFFF4E6), 0.55 * smoothstep(0.1, 0.5, stripe));
                 const double lit = clamp01(1.0 - length(p - (centre - Vec2{r * 0.35, r * 0.35})) / (r * 1.6));
                 return with_alpha(scale_rgb(col, 0.7 + 0.5 * lit), 0.3);
               });
  }
}

}  // namespace

// The balls go in before the sprinkles and the vignette, so both lie over them. The frame comes
// last and stays undarkened.
void write_lobby_background(Output& out) {
  Canvas c(kW, kH);
  base_gradient(c);
  lobby_balls(c);
  sprinkles(c);
  vignette(c);
  frame(c);
  out.sprite(assets::kLobbyBackground, c, true);
}

void write_background(Output& out) {
  Canvas c(kW, kH);
  base_gradient(c);
  sprinkles(c);
  vignette(c);
  frame(c);
  out.sprite(assets::kBoardBackground, c, true);
}

}  // namespace assetgen
