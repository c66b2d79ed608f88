// Larger UI pictures: the win panel, the hole-count badges, the dialog panel and the
// waiting overlay.
#include <cmath>
#include <string>

#include "game/assets/asset_list.h"
#include "game/candy/candy_assets.h"
#include "game/score/score_assets.h"
#include "glyphs.h"
#include "kit.h"
#include "palette.h"
#include "rng.h"
#include "sprites.h"

namespace assetgen {
namespace {

// Layers are painted back to front: shadow, body, rims, confetti, ribbon tails, ribbon, stars.
// Each covers what lies beneath, so the order of the calls is part of the picture.
Canvas draw_win_panel() {
  Canvas c(480, 300);
  const Box body{12, 30, 468, 290};
  const Vec2 centre = body.centre();
  drop_shadow(c, body, 30, Vec2{0, 6}, 8, 0.5);
  fill_paint(c, body, [&](Vec2 p) { return sd_round_rect(p, body, 30); },
             [&](Vec2 p) {
               const double t = (p.y - body.y0) / body.height();
               Rgba col = gradient({{0.0, hex(0xFFF6E8)}, {1.0, hex(0xFFC2DC)}}, t);
               // Sun rays from the middle, where the score sits.
               const double a = datan2(p.y - centre.y, p.x - centre.x);
               // A whole multiple of the angle gives 14 equal rays and lets the pattern meet
               // without a seam where datan2 jumps from pi to -pi.
               const double ray = dsin(a * 14.0);
               return mix(col, hex(0xFFE27A), 0.28 * smoothstep(0.2, 0.5, ray));
             });
  // Gold rim.
  fill_paint(c, body, [&](Vec2 p) { return absd(sd_round_rect(p, body, 30) + 4.0) - 4.0; },
             [&](Vec2 p) { return gradient({{0.0, hex(0xFFF0A0)}, {0.5, palette::kGold}, {1.0, palette::kGoldDark}}, p.y / 300.0); });
  // Taking absd(d + w) - w turns a filled shape into a band reaching 2w inward from its edge. Here
  // that is a 1.6-pixel outline; the gold rim above uses 4.0 and is 8 pixels wide.
  fill(c, body, [&](Vec2 p) { return absd(sd_round_rect(p, body, 30) + 0.8) - 0.8; }, hex(0x6A3A08));
  // Confetti.
  Rng rng = Rng::for_name("win-panel-confetti");
  for (int i = 0; i < 40; ++i) {
    // Braces evaluate their items from left to right, so x always takes the first draw and y the
    // second. Function arguments would not guarantee that order, and the picture must repeat
    // exactly.
    const Vec2 at{body.x0 + 30 + rng.unit() * (body.width() - 60), body.y0 + 60 + rng.unit() * (body.height() - 80)};
    // A skipped piece has used two draws and not the two for angle and colour. Changing this
    // radius therefore rearranges the pieces that follow as well.
    if (length(at - centre) < 95.0) continue;  // keep the score area calm
    // Half a turn covers every slant, since the segment runs equally far both ways from its
    // centre.
    const double ang = rng.unit() * kPi;
    const Vec2 d{dcos(ang) * 4.0, dsin(ang) * 4.0};
    const Rgba col = palette::kCandy[rng.range(0, 8)];
    // The piece reaches 4 + 2 = 6 pixels from its centre, so the 7-pixel box holds it with its
    // soft edge.
    fill(c, Box{at.x - 7, at.y - 7, at.x + 7, at.y + 7}, [&](Vec2 p) { return sd_segment(p, at - d, at + d) - 2.0; },
         with_alpha(col, 0.8));
  }
  // Ribbon banner across the top with three stars.
  const std::vector<Vec2> tail_l{{40, 22}, {104, 22}, {104, 66}, {40, 66}, {58, 44}};
  // Mirror image of the left tail about x = 240; each pair of x values adds up to 480. The fifth
  // point cuts the notch.
  const std::vector<Vec2> tail_r{{440, 22}, {376, 22}, {376, 66}, {440, 66}, {422, 44}};
  // Both tails are painted before the ribbon, whose span from 78 to 402 hides their inner ends.
  for (const auto* tail : {&tail_l, &tail_r}) {
    fill(c, whole(c), [&](Vec2 p) { return sd_polygon(p, *tail); }, scale_rgb(palette::kStrawberry, 0.7));
    fill(c, whole(c), [&](Vec2 p) { return absd(sd_polygon(p, *tail)) - 0.8; }, hex(0x5E0F2A));
  }
  const Box ribbon{78, 8, 402, 58};
  drop_shadow(c, ribbon, 10, Vec2{0, 4}, 4, 0.35);
  glossy_pill(c, ribbon, 12, palette::kStrawberry);
  draw_star(c, Vec2{240, 30}, 30, 13, palette::kGold, hex(0x6A3A08));
  draw_star(c, Vec2{180, 36}, 20, 9, palette::kGold, hex(0x6A3A08));
  draw_star(c, Vec2{300, 36}, 20, 9, palette::kGold, hex(0x6A3A08));
  return c;
}

Canvas draw_wincnt(int count) {
  Canvas c(96, 96);
  const Vec2 centre{48, 47};
  // Rosette: a scalloped gold disc; its distance is close enough for a one-pixel ramp.
  auto rosette = [&](Vec2 p) {
    const double a = datan2(p.y - centre.y, p.x - centre.x);
    // The radius swings between 38 and 44 pixels, giving 16 scallops around the disc.
    return length(p - centre) - (41.0 + 3.0 * dcos(a * 16.0));
  };
  // Sampling the shape at p - (0, 3) moves it down by 3 pixels, so the shadow shows below the
  // disc.
  fill_soft(c, whole(c), [&](Vec2 p) { return rosette(p - Vec2{0, 3}); }, hex(0x12051C, 0.4f), 3.0);
  fill_paint(c, whole(c), rosette,
             [&](Vec2 p) { return gradient({{0.0, hex(0xFFF0A0)}, {0.55, palette::kGold}, {1.0, palette::kGoldDark}}, p.y / 96.0); });
  fill(c, whole(c), [&](Vec2 p) { return absd(rosette(p) + 0.8) - 0.8; }, hex(0x6A3A08));
  // The first badge takes colour 0 and the colours repeat every eight. A count below
  // kFirstWinCount would give a negative index.
  const Rgba face = palette::kCandy[(count - candy_assets::kFirstWinCount) % 8];
  // The coloured face painted next has radius 30, so 3.5 pixels of this disc stay visible as a
  // cream ring.
  fill(c, whole(c), [&](Vec2 p) { return sd_circle(p, centre, 33.5); }, hex(0xFFF4E6));
  fill_paint(c, whole(c), [&](Vec2 p) { return sd_circle(p, centre, 30.0); },
             [&](Vec2 p) {
               // Runs from 0 at the top of the face, y = 17, to 1 at its bottom, y = 77, so the
               // whole gradient falls on the face and not on the full canvas.
               const double t = clamp01((p.y - centre.y + 30.0) / 60.0);
               return gradient({{0.0, scale_rgb(face, 1.3)}, {0.6, face}, {1.0, scale_rgb(face, 0.7)}}, t);
             });
  const std::string digits = std::to_string(count);
  draw_strokes(c, number_strokes(digits, 30.0, centre), number_style(6.5, 2.6, {1.0, 2.0}));
  // Painted after the digits so that the gloss lies over them too.
  fill(c, whole(c), [&](Vec2 p) { return sd_ellipse(p, Vec2{40, 28}, 14.0, 6.0); }, hex(0xFFFFFF, 0.3f));
  return c;
}

// A score band's badge: a candy-coloured star with the band's lowest score, warmer and
// bigger-rayed the higher the band.
Canvas draw_band(int band) {
  Canvas c(88, 88);
  const Vec2 centre{44, 45};
  // Band 0 has 8 rays and each higher band one more. The number stays whole, so the outline closes
  // where the angle wraps.
  const double rays = 8.0 + band;
  auto star = [&](Vec2 p) {
    const double a = datan2(p.y - centre.y, p.x - centre.x);
    return length(p - centre) - (36.0 + 4.0 * dcos(a * rays));
  };
  fill_soft(c, whole(c), [&](Vec2 p) { return star(p - Vec2{0, 3}); }, hex(0x12051C, 0.4f), 3.0);
  const Rgba face = palette::kCandy[band % 8];
  fill_paint(c, whole(c), star, [&](Vec2 p) {
    return gradient({{0.0, scale_rgb(face, 1.35)}, {0.6, face}, {1.0, scale_rgb(face, 0.65)}}, p.y / 88.0);
  });
  fill(c, whole(c), [&](Vec2 p) { return absd(star(p) + 0.8) - 0.8; }, scale_rgb(face, 0.4));
  fill(c, whole(c), [&](Vec2 p) { return sd_circle(p, centre, 26.0); }, hex(0xFFF4E6));
  fill(c, whole(c), [&](Vec2 p) { return absd(sd_circle(p, centre, 26.0)) - 1.2; }, palette::kGold);
  const std::string digits = std::to_string(band * 50);
  // Band 1 shows 50 at size 24; from band 2, which shows 100, three digits need the smaller size
  // to fit the cream disc.
  const double size = digits.size() <= 2 ? 24.0 : 19.0;
  draw_strokes(c, number_strokes(digits, size, centre), number_style(5.0, 2.2, {0.8, 1.6}));
  fill(c, whole(c), [&](Vec2 p) { return sd_ellipse(p, Vec2{34, 26}, 12.0, 5.0); }, hex(0xFFFFFF, 0.3f));
  return c;
}

Canvas draw_dialog_panel() {
  Canvas c(520, 360);
  const Box body{10, 8, 510, 346};
  drop_shadow(c, body, 30, Vec2{0, 6}, 8, 0.55);
  fill_paint(c, body, [&](Vec2 p) { return sd_round_rect(p, body, 30); },
             [&](Vec2 p) {
               const double t = (p.y - body.y0) / body.height();
               Rgba col = gradient({{0.0, hex(0xFFFFFF)}, {1.0, hex(0xFFE3EF)}}, t);
               // Candy-striped title band along the top.
               if (p.y < body.y0 + 56.0) {
                 // x + y is constant along a diagonal, which slants the stripes; the pattern
                 // repeats every 34 pixels of that sum.
                 const double stripe = dsin((p.x + p.y) * kTwoPi / 34.0);
                 col = mix(hex(0xFF7FBF), hex(0xFFB3D6), smoothstep(-0.2, 0.2, stripe));
               }
               return col;
             });
  const Vec2 rule_a{body.x0 + 4.0, body.y0 + 56.0};
  const Vec2 rule_b{body.x1 - 4.0, body.y0 + 56.0};
  // This 3-pixel line covers the hard colour change at the lower edge of the title band. Its ends
  // are then overlapped by the 6-pixel pink border painted next.
  fill(c, body, [&](Vec2 p) { return sd_segment(p, rule_a, rule_b) - 1.5; }, hex(0xD9327A, 0.6f));
  fill(c, body, [&](Vec2 p) { return absd(sd_round_rect(p, body, 30) + 3.0) - 3.0; }, palette::kBubblegum);
  fill(c, body, [&](Vec2 p) { return absd(sd_round_rect(p, body, 30) + 0.8) - 0.8; }, hex(0x7A1448));
  return c;
}

Canvas draw_waiting() {
  Canvas c(640, 960);
  // A constant distance of -10 counts as deep inside everywhere, so each pixel gets full coverage
  // and the canvas becomes an even, translucent tint.
  fill(c, whole(c), [](Vec2) { return -10.0; }, hex(0x12051C, 0.6f));
  const Vec2 centre{320, 480};
  const Box glow{centre.x - 100, centre.y - 100, centre.x + 100, centre.y + 100};
  // With radius 50 and spread 40, the glow is full up to 10 pixels from the centre and gone at 90,
  // inside the box.
  fill_soft(c, glow, [&](Vec2 p) { return sd_circle(p, centre, 50.0); }, hex(0xFFE3F2, 0.12f), 40.0);
  for (int i = 0; i < 12; ++i) {
    // Starts at the top and, as y points down, goes clockwise in steps of 30 degrees. Dot 0 is the
    // faint end of the trail and dot 11 the head.
    const double a = -kPi / 2.0 + kTwoPi * i / 12.0;
    const Vec2 at{centre.x + 56.0 * dcos(a), centre.y + 56.0 * dsin(a)};
    const double k = static_cast<double>(i + 1) / 12.0;  // a trail fading behind the head
    // The radius grows from about 4.9 to 9.5 pixels, so the 12-pixel box around each dot is large
    // enough for the biggest.
    const double r = 4.5 + 5.0 * k;
    fill(c, Box{at.x - 12, at.y - 12, at.x + 12, at.y + 12}, [&](Vec2 p) { return sd_circle(p, at, r); },
         with_alpha(palette::kCandy[i % 8], 0.25 + 0.75 * k));
  }
  return c;
}

}  // namespace

void write_panels(Output& out) {
  out.sprite(assets::kWinPanel, draw_win_panel());
  // Both loops include their last value, and the canvas sizes set in the draw functions must match
  // the published list or the run's final check fails.
  for (int n = candy_assets::kFirstWinCount; n <= candy_assets::kLastWinCount; ++n) out.sprite(candy_assets::wincnt_sprite(n), draw_wincnt(n));
  for (int b = 0; b <= score_assets::kLastScoreBand; ++b) out.sprite(score_assets::band_sprite(b), draw_band(b));
  out.sprite(assets::kDialogPanel, draw_dialog_panel());
  out.sprite(assets::kWaiting, draw_waiting(), true);
}

}  // namespace assetgen
