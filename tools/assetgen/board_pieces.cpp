// The moving and small pieces of the board: balls, pins, cups, partitions, launcher, lane,
// rail and wall. Small pieces are drawn at twice their board size.
#include <cmath>
#include <string>

#include "game/assets/asset_list.h"
#include "game/candy/candy_assets.h"
#include "game/score/score_assets.h"
#include "glyphs.h"
#include "kit.h"
#include "palette.h"
#include "sprites.h"

namespace assetgen {
namespace {

struct Light {
  double x = -0.45, y = -0.6, z = 0.66;  // towards the upper left, out of the board
};

// A candy ball: spiral stripes of `stripe` over `base`, lit as a sphere.
Canvas draw_ball(Rgba base, Rgba stripe, int arms, double twist) {
  Canvas c(48, 48);
  const Vec2 centre{24.0, 24.0};
  const double radius = 22.5;
  // Contact shadow under the ball so it sits on the board.
  fill_soft(c, whole(c), [&](Vec2 p) { return sd_ellipse(p, Vec2{25.5, 27.0}, 21.0, 20.0); }, hex(0x12051C, 0.35f),
            2.5);
  const Light l;
  const double ll = std::sqrt(l.x * l.x + l.y * l.y + l.z * l.z);
  const double lx = l.x / ll, ly = l.y / ll, lz = l.z / ll;
  // Half vector with the viewer straight out of the board.
  const double hx0 = lx, hy0 = ly, hz0 = lz + 1.0;
  const double hl = std::sqrt(hx0 * hx0 + hy0 * hy0 + hz0 * hz0);
  const double hx = hx0 / hl, hy = hy0 / hl, hz = hz0 / hl;
  shade(c, whole(c), 4, [&](Vec2 p) -> Rgba {
    const double qx = (p.x - centre.x) / radius;
    const double qy = (p.y - centre.y) / radius;
    const double r2 = qx * qx + qy * qy;
    if (r2 >= 1.0) return Rgba{0, 0, 0, 0};
    const double r = std::sqrt(r2);
    const double nz = std::sqrt(1.0 - r2);
    // Stripes follow the sphere: the swirl tightens towards the rim.
    const double theta = datan2(qy, qx);
    const double band = dsin(arms * theta + twist * (1.0 - nz) * 3.0 + twist * r);
    Rgba col = mix(base, stripe, smoothstep(0.15, 0.35, band));
    const double diffuse = maxd(0.0, qx * lx + qy * ly + nz * lz);
    const double spec = powi(maxd(0.0, qx * hx + qy * hy + nz * hz), 48);
    const double rim = smoothstep(0.72, 1.0, r);
    col = scale_rgb(col, 0.42 + 0.7 * diffuse);
    col = scale_rgb(col, 1.0 - 0.35 * rim);
    // Bounce light from the board along the lower edge.
    col = mix(col, scale_rgb(base, 1.1), 0.25 * smoothstep(0.6, 1.0, r) * clamp01(qy));
    col = mix(col, hex(0xFFFFFF), clamp01(spec * 1.2));
    if (r > 0.955) col = mix(col, scale_rgb(base, 0.35), 0.7);
    return col;
  });
  // Soft window reflection, the "candy gloss".
  fill_paint(c, whole(c), [&](Vec2 p) { return sd_ellipse(p, Vec2{17.5, 14.0}, 8.5, 5.0); },
             [&](Vec2 p) { return hex(0xFFFFFF, static_cast<float>(0.5 * (1.0 - clamp01((p.y - 9.0) / 10.0)))); });
  return c;
}

Canvas draw_pin() {
  Canvas c(20, 20);
  fill_soft(c, whole(c), [](Vec2 p) { return sd_circle(p, Vec2{11.2, 11.6}, 7.6); }, hex(0x12051C, 0.45f), 1.6);
  shade(c, whole(c), 4, [](Vec2 p) -> Rgba {
    const double dx = p.x - 10.0;
    const double dy = p.y - 10.0;
    const double r = std::sqrt(dx * dx + dy * dy);
    if (r > 8.2) return Rgba{0, 0, 0, 0};
    if (r > 7.4) return hex(0x3A2A40);  // dark edge of the cap
    if (r > 5.4) {
      // Bevelled chrome ring: light from the upper left.
      const double t = clamp01((dy - dx) / 16.0 + 0.5);
      return gradient({{0.0, hex(0xFFFFFF)}, {0.45, hex(0xD6D0E4)}, {1.0, hex(0x6E6380)}}, t);
    }
    // Candy-pink top with a hot spot.
    const double hs = clamp01(1.0 - std::sqrt((dx + 1.8) * (dx + 1.8) + (dy + 1.8) * (dy + 1.8)) / 4.5);
    Rgba col = gradient({{0.0, hex(0xFFB3D6)}, {1.0, hex(0xD9327A)}}, clamp01((dy + 5.4) / 10.8));
    return mix(col, hex(0xFFFFFF), hs * hs);
  });
  return c;
}

// Cup n: a glassy pocket where the ball rests, over a painted number plate.
// A cup: the pocket and its front plate in `colour`, with `digits` painted on the plate
// (none where a label goes over it).
Canvas draw_cup(Rgba colour, const std::string& digits) {
  Canvas c(52, 96);
  const Box pocket{2, 4, 50, 64};
  // Pocket: dark inside, lighter towards the bottom where the ball sits.
  fill_paint(c, pocket, [&](Vec2 p) { return sd_round_rect(p, pocket, 6); },
             [&](Vec2 p) {
               const double t = (p.y - pocket.y0) / pocket.height();
               const double side = absd(p.x - 26.0) / 24.0;
               Rgba col = gradient({{0.0, hex(0x1B0B2B, 0.35f)}, {1.0, scale_rgb(colour, 0.45)}}, t);
               return mix(col, scale_rgb(colour, 0.3), side * side * 0.6);
             });
  // Glass edges of the pocket.
  fill(c, pocket, [&](Vec2 p) { return absd(sd_round_rect(p, pocket, 6) + 1.0) - 1.0; }, hex(0xFFFFFF, 0.35f));
  fill_paint(c, Box{7, 8, 12, 58}, [](Vec2 p) { return sd_round_rect(p, Box{7, 8, 12, 58}, 2.5); },
             [](Vec2 p) { return hex(0xFFFFFF, static_cast<float>(0.32 * (1.0 - (p.y - 8.0) / 50.0))); });
  // Number plate: the cup's front.
  const Box plate{0, 60, 52, 96};
  drop_shadow(c, plate, 8, Vec2{0, 2}, 3, 0.4);
  fill_paint(c, plate, [&](Vec2 p) { return sd_round_rect(p, plate, 8); },
             [&](Vec2 p) {
               const double t = (p.y - plate.y0) / plate.height();
               return gradient({{0.0, scale_rgb(colour, 1.3)}, {0.5, colour}, {1.0, scale_rgb(colour, 0.7)}}, t);
             });
  fill(c, plate, [&](Vec2 p) { return absd(sd_round_rect(p, plate, 8) + 1.0) - 1.0; }, scale_rgb(colour, 0.45));
  // Rim of the cup mouth under the pocket.
  fill(c, Box{0, 58, 52, 66}, [](Vec2 p) { return sd_round_rect(p, Box{0, 59, 52, 65}, 3); }, hex(0xFFF4E6));
  fill(c, Box{0, 58, 52, 66}, [](Vec2 p) { return sd_round_rect(p, Box{2, 63, 50, 65}, 1); }, hex(0xCBB8C8));
  if (!digits.empty())
    draw_strokes(c, number_strokes(digits, 19.0, Vec2{26.0, 81.0}), number_style(4.6, 2.2, {0.8, 1.6}));
  return c;
}

Canvas draw_hole(int n) { return draw_cup(palette::kCandy[(n - 1) % 8], (n < 10 ? "0" : "") + std::to_string(n)); }

Canvas draw_partition() {
  Canvas c(8, 128);
  shade(c, whole(c), 4, [](Vec2 p) -> Rgba {
    const Box bar{0.5, 0.5, 7.5, 128.0};
    const double d = sd_round_rect(p, bar, 3.5);
    if (d > 0.0) return Rgba{0, 0, 0, 0};
    const double u = (p.x - 0.5) / 7.0;  // across the bar: cylinder shading
    const double stripe = dsin((p.y * 0.35 + p.x * 0.9));
    Rgba col = mix(hex(0xFFF4E6), hex(0xF0354B), smoothstep(-0.2, 0.2, stripe));
    const double light = 1.15 - 0.9 * (u - 0.35) * (u - 0.35) * 2.0;
    col = scale_rgb(col, clampd(light, 0.45, 1.2));
    if (d > -0.9) col = scale_rgb(col, 0.55);
    return col;
  });
  return c;
}

Canvas draw_lane() {
  Canvas c(64, 720);
  // Recessed channel with bevelled sides; chevrons hint at the launch direction.
  fill_paint(c, whole(c), [&](Vec2 p) { return sd_round_rect(p, Box{0, 0, 64, 720}, 10); },
             [](Vec2 p) {
               const double u = (p.x - 32.0) / 32.0;
               const double t = p.y / 720.0;
               Rgba col = gradient({{0.0, hex(0x3A1758)}, {1.0, hex(0x5B1F66)}}, t);
               return scale_rgb(col, 1.0 - 0.45 * u * u);
             });
  fill(c, whole(c), [](Vec2 p) { return absd(sd_round_rect(p, Box{0, 0, 64, 720}, 10) + 2.0) - 1.6; },
       hex(0xFF9AD0, 0.55f));
  for (int i = 0; i < 5; ++i) {
    const double y = 60.0 + i * 34.0;
    Strokes chevron;
    chevron.polyline({{20.0, y + 12.0}, {32.0, y}, {44.0, y + 12.0}});
    LabelStyle style;
    style.thickness = 5.0;
    style.outline = 0.0;
    const float a = static_cast<float>(0.55 - i * 0.09);
    style.fill = hex(0xFFE27A, a);
    style.fill_bottom = hex(0xFF8FC8, a);
    draw_strokes(c, chevron, style);
  }
  // Faint stitching down the middle of the floor.
  for (int y = 260; y < 700; y += 24)
    fill(c, Box{30, static_cast<double>(y), 34, y + 10.0},
         [y](Vec2 p) { return sd_round_rect(p, Box{30.5, static_cast<double>(y), 33.5, y + 10.0}, 1.5); },
         hex(0xFFFFFF, 0.08f));
  return c;
}

Canvas draw_launcher() {
  Canvas c(56, 200);
  // Base plate.
  const Box base{4, 176, 52, 198};
  glossy_pill(c, base, 6, hex(0x8A7FA0));
  // Spring coil around the rod: back strands behind it, front strands over it.
  Strokes back, front;
  const double top = 58.0, bottom = 178.0;
  const int turns = 9;
  for (int i = 0; i < turns; ++i) {
    const double y0 = top + (bottom - top) * i / turns;
    const double y1 = top + (bottom - top) * (i + 0.5) / turns;
    const double y2 = top + (bottom - top) * (i + 1.0) / turns;
    front.line({10.0, y0}, {46.0, y1});
    back.line({46.0, y1}, {10.0, y2});
  }
  LabelStyle spring;
  spring.thickness = 4.0;
  spring.outline = 1.2;
  spring.outline_colour = hex(0x3A2A48);
  spring.fill = hex(0x9C92B0);
  spring.fill_bottom = hex(0x6E6380);
  draw_strokes(c, back, spring);
  const Box rod{23, 40, 33, 180};
  fill_paint(c, rod, [&](Vec2 p) { return sd_round_rect(p, rod, 4); },
             [](Vec2 p) {
               const double u = (p.x - 23.0) / 10.0;
               return gradient({{0.0, hex(0x8C84A0)}, {0.35, hex(0xFFFFFF)}, {1.0, hex(0x5E5670)}}, u);
             });
  spring.thickness = 5.0;
  spring.fill = hex(0xFFFFFF);
  spring.fill_bottom = hex(0xB8B0CC);
  draw_strokes(c, front, spring);
  // Plunger head where the ball sits.
  drop_shadow(c, Box{2, 6, 54, 50}, 14, Vec2{0, 3}, 3, 0.45);
  glossy_pill(c, Box{2, 6, 54, 50}, 14, palette::kStrawberry);
  return c;
}

Canvas draw_rail_segment() {
  Canvas c(80, 28);
  const Box bar{1, 2, 79, 26};
  shade(c, whole(c), 4, [&](Vec2 p) -> Rgba {
    const double d = sd_round_rect(p, bar, 6);
    if (d > 0.0) return Rgba{0, 0, 0, 0};
    // Diagonal peppermint stripes; the period divides the length so segments join.
    const double stripe = dsin((p.x + p.y) * kTwoPi / 16.0);
    Rgba col = mix(hex(0xFFF4E6), hex(0xE8264A), smoothstep(-0.15, 0.15, stripe));
    const double v = (p.y - bar.y0) / bar.height();
    col = scale_rgb(col, 1.18 - 0.55 * v);
    if (v < 0.22) col = mix(col, hex(0xFFFFFF), 0.45 * (1.0 - v / 0.22));
    if (d > -1.4) col = scale_rgb(hex(0xE8264A), 0.45);
    return col;
  });
  return c;
}

Canvas draw_wall_segment() {
  Canvas c(32, 128);
  // Stacked candy blocks; four per tile so the wall repeats seamlessly.
  for (int i = 0; i < 4; ++i) {
    const Box block{1, i * 32.0 + 1.0, 31, i * 32.0 + 31.0};
    const Rgba base = (i % 2 == 0) ? palette::kGrape : hex(0xB57CF0);
    fill_paint(c, block, [&](Vec2 p) { return sd_round_rect(p, block, 6); },
               [&](Vec2 p) {
                 const double u = (p.x - block.x0) / block.width();
                 const double v = (p.y - block.y0) / block.height();
                 Rgba col = gradient({{0.0, scale_rgb(base, 1.35)}, {0.5, base}, {1.0, scale_rgb(base, 0.7)}}, u);
                 return scale_rgb(col, 1.1 - 0.25 * v);
               });
    fill(c, block, [&](Vec2 p) { return absd(sd_round_rect(p, block, 6) + 1.0) - 1.0; }, scale_rgb(base, 0.45));
    const Box gloss{5, block.y0 + 4, 11, block.y1 - 6};
    fill(c, gloss, [&](Vec2 p) { return sd_round_rect(p, gloss, 3); }, hex(0xFFFFFF, 0.35f));
  }
  return c;
}

// The score board's moving bar: a glossy stick of rock candy with a stripe along it.
Canvas draw_bar() {
  Canvas c(112, 20);
  const Box bar{1, 1, 111, 19};
  shade(c, whole(c), 4, [&](Vec2 p) -> Rgba {
    const double d = sd_round_rect(p, bar, 8);
    if (d > 0.0) return Rgba{0, 0, 0, 0};
    const double v = (p.y - bar.y0) / bar.height();
    Rgba col = mix(hex(0x49D6C4), hex(0xFFF4E6), smoothstep(0.38, 0.44, v) - smoothstep(0.56, 0.62, v));
    col = scale_rgb(col, 1.2 - 0.6 * v);
    if (v < 0.25) col = mix(col, hex(0xFFFFFF), 0.5 * (1.0 - v / 0.25));
    if (d > -1.4) col = scale_rgb(hex(0x1F7F74), 0.8);
    return col;
  });
  return c;
}

// The grate over a catching cup: dark bars across a tinted well.
Canvas draw_catcher() {
  Canvas c(52, 40);
  const Box well{1, 1, 51, 39};
  fill_paint(c, well, [&](Vec2 p) { return sd_round_rect(p, well, 5); },
             [](Vec2 p) { return gradient({{0.0, hex(0x2A0E3E, 0.85f)}, {1.0, hex(0x12051C, 0.9f)}}, p.y / 40.0); });
  for (int i = 0; i < 4; ++i) {
    const double x = 8.0 + i * 12.0;
    const Box slat{x - 2.0, 4.0, x + 2.0, 36.0};
    fill(c, slat, [&](Vec2 p) { return sd_round_rect(p, slat, 2); }, hex(0xB8B0CC));
  }
  fill(c, well, [&](Vec2 p) { return absd(sd_round_rect(p, well, 5) + 1.5) - 1.2; }, hex(0xFFE27A, 0.8f));
  return c;
}

}  // namespace

void write_board_sprites(Output& out) {
  out.sprite(assets::kPin, draw_pin());
  out.sprite(assets::kBall, draw_ball(hex(0xFFF8F0), palette::kStrawberry, 4, 2.2));
  for (int i = 0; i < candy_assets::kBallColours; ++i) {
    const Rgba base = palette::kCandy[i];
    out.sprite(candy_assets::ball_sprite(i), draw_ball(base, scale_rgb(base, 1.55), 3, 2.6 + 0.2 * i));
  }
  for (int n = 1; n <= candy_assets::kHoleCount; ++n) out.sprite(candy_assets::hole_sprite(n), draw_hole(n));
  out.sprite(assets::kPartition, draw_partition());
  out.sprite(assets::kLane, draw_lane(), true);
  out.sprite(assets::kLauncher, draw_launcher());
  out.sprite(assets::kRailSegment, draw_rail_segment());
  out.sprite(assets::kWallSegment, draw_wall_segment());
  out.sprite(score_assets::kBar, draw_bar());
  out.sprite(assets::kCatcher, draw_catcher());
  // The score board's plates carry the hole's score as a label; cups that score nothing
  // are grey.
  out.sprite(score_assets::kScoreCup, draw_cup(palette::kGold, ""));
  out.sprite(score_assets::kScoreCupOff, draw_cup(hex(0x8A8296), ""));
}

}  // namespace assetgen
