// Screen controls: the power gauge, the buttons with their icons, the small plates and
// icons beside the credit and candy labels.
#include <cmath>
#include <vector>

#include "game/assets/asset_list.h"
#include "glyphs.h"
#include "kit.h"
#include "palette.h"
#include "sprites.h"

namespace assetgen {
namespace {

// Icons are white with a dark rim in the button's own colour and a short drop shadow.
void icon_polygon(Canvas& c, const std::vector<Vec2>& pts, Rgba base, double rounding = 2.0) {
  const Box b = whole(c);
  // Painted from back to front: shadow, rim, face. Subtracting from the distance grows the shape,
  // so the rim shows 2 px around the face.
  fill_soft(c, b, [&](Vec2 p) { return sd_polygon(p - Vec2{0, 3}, pts) - rounding - 1.5; }, hex(0x12051C, 0.35f), 2.0);
  fill(c, b, [&](Vec2 p) { return sd_polygon(p, pts) - rounding - 2.0; }, scale_rgb(base, 0.4));
  // The tint runs over the canvas height, not the icon's, so an icon's shade depends on where it
  // sits.
  fill_paint(c, b, [&](Vec2 p) { return sd_polygon(p, pts) - rounding; },
             [&](Vec2 p) { return mix(hex(0xFFFFFF), hex(0xFFEEDD), clamp01(p.y / c.height())); });
}

// Repeats the rim, shadow and colours of icon_polygon through LabelStyle. Change both together,
// since some buttons carry a polygon and strokes side by side.
void icon_strokes(Canvas& c, const Strokes& s, double thickness, Rgba base) {
  LabelStyle style;
  style.thickness = thickness;
  style.fill = hex(0xFFFFFF);
  style.fill_bottom = hex(0xFFEEDD);
  style.outline = 2.0;
  style.outline_colour = scale_rgb(base, 0.4);
  style.shadow_offset = {0, 3};
  style.shadow = hex(0x12051C, 0.35f);
  draw_strokes(c, s, style);
}

// Both states share the canvas, bezel and tube, so the two pictures line up pixel for pixel; only
// the tube's colour and the strength of the ticks differ.
Canvas draw_gauge(bool full) {
  Canvas c(60, 150);
  const Box bezel{0, 0, 60, 150};
  const Box tube{9, 9, 51, 141};
  fill_paint(c, bezel, [&](Vec2 p) { return sd_round_rect(p, bezel, 13); },
             [](Vec2 p) {
               // Chrome lit from above: bright at the top, dimmer at the foot.
               const double u = p.x / 60.0;
               const Rgba col =
                   gradient({{0.0, hex(0x8E86A6)}, {0.3, hex(0xF4F0FF)}, {0.7, hex(0xB9B0CF)}, {1.0, hex(0x5E5674)}}, u);
               return scale_rgb(col, 1.0 - 0.25 * p.y / 150.0);
             });
  // Negative for distances from -1.6 to 0, so the line lies wholly inside the shape. Centred on
  // the edge, it would be cut off, as the bezel fills the canvas.
  fill(c, bezel, [&](Vec2 p) { return absd(sd_round_rect(p, bezel, 13) + 0.8) - 0.8; }, hex(0x2A1033));
  fill_paint(c, tube, [&](Vec2 p) { return sd_round_rect(p, tube, 8); },
             [&](Vec2 p) {
               const double u = (p.x - tube.x0) / tube.width();
               // Brightest at 40% of the width, falling to about 0.80 at the left wall and 0.55 at
               // the right, which makes the tube look round.
               const double across = 1.0 - 0.45 * (u - 0.4) * (u - 0.4) * 2.8;
               // 9 and 132 are the tube's top and height written out, so they must follow any
               // change to tube.
               if (!full) return scale_rgb(gradient({{0.0, hex(0x3D2F5C)}, {1.0, hex(0x1E1530)}}, (p.y - 9) / 132.0), across);
               // Rising power: green at the bottom through yellow to red at the top.
               const double t = (tube.y1 - p.y) / tube.height();
               Rgba col = gradient({{0.0, hex(0x2BD45A)}, {0.5, hex(0xFFE03C)}, {0.78, hex(0xFF8A2A)}, {1.0, hex(0xFF2E3E)}}, t);
               return scale_rgb(col, across);
             });
  fill(c, tube, [&](Vec2 p) { return absd(sd_round_rect(p, tube, 8) + 0.7) - 0.7; }, hex(0x14091F, 0.8f));
  // Tick marks every tenth of the range.
  for (int i = 1; i < 10; ++i) {
    // Counted up from the foot in steps of 13.2 px; the longer middle tick lands at y = 75.
    const double y = tube.y1 - tube.height() * i / 10.0;
    const double len = (i == 5) ? 12.0 : 7.0;
    const Box tick{tube.x1 - 3.0 - len, y - 1.0, tube.x1 - 3.0, y + 1.0};
    fill(c, tick, [&](Vec2 p) { return sd_round_rect(p, tick, 1.0); }, hex(0xFFFFFF, full ? 0.55f : 0.3f));
  }
  // Comes after the ticks and the fill, so the reflection lies over them.
  const Box glass{14, 14, 20, 136};
  fill(c, glass, [&](Vec2 p) { return sd_round_rect(p, glass, 3); }, hex(0xFFFFFF, 0.22f));
  return c;
}

Canvas pill_button(int w, int h, Rgba base) {
  Canvas c(w, h);
  // The uneven margins leave room at the foot for the shadow, which falls 3 px lower. A 220x88
  // button gets a body from y 2 to 83, and the callers place their icons around its middle in
  // fixed canvas pixels.
  const Box body{4, 2, w - 4.0, h - 5.0};
  drop_shadow(c, body, body.height() * 0.5, Vec2{0, 3}, 3.0, 0.4);
  glossy_pill(c, body, body.height() * 0.5, base);
  return c;
}

Canvas disc_button(int size, Rgba base) {
  Canvas c(size, size);
  const double r = size * 0.5 - 4.0;
  // For size 80 this is (40, 39) with radius 36, so the icons on these discs are laid out around y
  // = 39.
  const Vec2 centre{size * 0.5, size * 0.5 - 1.0};
  fill_soft(c, whole(c), [&](Vec2 p) { return sd_circle(p, centre + Vec2{0, 3}, r); }, hex(0x12051C, 0.4f), 3.0);
  glossy_disc(c, centre, r, base);
  return c;
}

Canvas draw_start() {
  Canvas c = pill_button(220, 88, palette::kLime);
  // The rounding of 3 grows the triangle by 3 px on each side, so it ends up larger than its
  // corner points.
  icon_polygon(c, {{96, 22}, {96, 62}, {130, 42}}, palette::kLime, 3.0);
  return c;
}

Canvas draw_fire() {
  Canvas c(140, 140);
  const Vec2 centre{70, 69};
  fill_soft(c, whole(c), [&](Vec2 p) { return sd_circle(p, centre + Vec2{0, 3}, 64); }, hex(0x12051C, 0.45f), 3.0);
  // Gold ring around the red dome.
  fill_paint(c, whole(c), [&](Vec2 p) { return sd_circle(p, centre, 64); },
             [&](Vec2 p) { return gradient({{0.0, hex(0xFFF0A0)}, {0.5, palette::kGold}, {1.0, palette::kGoldDark}}, p.y / 140.0); });
  fill(c, whole(c), [&](Vec2 p) { return absd(sd_circle(p, centre, 64) + 0.8) - 0.8; }, hex(0x6A3A08));
  // The dome's radius of 55 on the ring's 64 leaves 9 px of gold showing, so it has to be drawn
  // after the ring.
  glossy_disc(c, centre, 55, palette::kStrawberry);
  icon_polygon(c, {{70, 34}, {96, 66}, {80, 66}, {80, 100}, {60, 100}, {60, 66}, {44, 66}}, palette::kStrawberry, 3.0);
  return c;
}

Canvas draw_ok() {
  Canvas c = pill_button(180, 76, palette::kSky);
  Strokes check;
  check.polyline({{72, 36}, {86, 50}, {110, 24}});
  icon_strokes(c, check, 9.0, palette::kSky);
  return c;
}

Canvas draw_exit() {
  Canvas c = disc_button(80, palette::kTangerine);
  Strokes arrow;
  arrow.line({54, 39}, {28, 39});
  // The tip at x = 27 overlaps the end of the shaft at 28, so the two strokes join without a gap.
  arrow.polyline({{39, 27}, {27, 39}, {39, 51}});
  icon_strokes(c, arrow, 7.0, palette::kTangerine);
  return c;
}

Canvas draw_sound(bool on) {
  // The base colour also sets the rim of the icon, so the grey state turns grey as a whole.
  const Rgba base = on ? palette::kGrape : hex(0x8A7C9C);
  Canvas c = disc_button(80, base);
  icon_polygon(c, {{20, 32}, {30, 32}, {42, 21}, {42, 57}, {30, 46}, {20, 46}}, base, 1.5);
  Strokes marks;
  if (on) {
    // Both arcs are centred on the speaker's mouth and open to the right, reaching x = 52 and 60.
    // The cross of the off state fills about the same space.
    marks.arc({42, 39}, 10, 10, -0.32 * kPi, 0.32 * kPi, 10);
    marks.arc({42, 39}, 18, 18, -0.3 * kPi, 0.3 * kPi, 12);
  } else {
    marks.line({50, 31}, {62, 47});
    marks.line({62, 31}, {50, 47});
  }
  icon_strokes(c, marks, 4.5, base);
  return c;
}

void coin(Canvas& c, Vec2 centre, double r) {
  fill_soft(c, whole(c), [&](Vec2 p) { return sd_circle(p, centre + Vec2{0, 2}, r); }, hex(0x12051C, 0.35f), 2.0);
  fill_paint(c, whole(c), [&](Vec2 p) { return sd_circle(p, centre, r); },
             [&](Vec2 p) {
               // 0 at the top of the coin, 0.5 at its centre and 1 at the foot. The clamp covers
               // points sampled just outside the disc.
               const double t = clamp01((p.y - centre.y + r) / (2 * r));
               return gradient({{0.0, hex(0xFFF3A8)}, {0.5, palette::kGold}, {1.0, palette::kGoldDark}}, t);
             });
  // The ring is twice this half-width: 1.6 px for a radius of 20. Below a radius of 15 the 0.6
  // floor takes over and keeps it visible.
  fill(c, whole(c), [&](Vec2 p) { return absd(sd_circle(p, centre, r * 0.78)) - maxd(0.6, r * 0.04); }, hex(0xB9761A, 0.8f));
  fill(c, whole(c), [&](Vec2 p) { return absd(sd_circle(p, centre, r) + 0.7) - 0.7; }, hex(0x6A3A08));
  draw_star(c, centre, r * 0.5, r * 0.22, hex(0xFFE27A), hex(0xB9761A));
}

Canvas draw_free_coins() {
  Canvas c = pill_button(180, 80, palette::kGold);
  coin(c, Vec2{52, 36}, 20);
  // Overlaps the first coin and must follow it to lie in front.
  coin(c, Vec2{66, 40}, 20);
  Strokes plus;
  plus.line({98, 37}, {118, 37});
  plus.line({108, 27}, {108, 47});
  icon_strokes(c, plus, 6.0, palette::kGoldDark);
  // A play mark: the coins come from watching a video.
  icon_polygon(c, {{130, 25}, {130, 49}, {150, 37}}, palette::kGoldDark, 2.0);
  return c;
}

Canvas draw_info_plate() {
  Canvas c(220, 56);
  const Box plate{2, 2, 218, 54};
  fill(c, plate, [&](Vec2 p) { return sd_round_rect(p, plate, 26); }, hex(0x1B0B2B, 0.62f));
  // A 2.4 px border kept inside the plate's edge. It is translucent like the fill, so the screen
  // behind shows through both.
  fill(c, plate, [&](Vec2 p) { return absd(sd_round_rect(p, plate, 26) + 1.2) - 1.2; }, hex(0xFFB3D6, 0.7f));
  const Box gloss{22, 6, 198, 22};
  fill(c, gloss, [&](Vec2 p) { return sd_round_rect(p, gloss, 8); }, hex(0xFFFFFF, 0.08f));
  return c;
}

Canvas draw_icon_coin() {
  Canvas c(48, 48);
  coin(c, Vec2{24, 23}, 20);
  return c;
}

Canvas draw_icon_candy() {
  Canvas c(48, 48);
  const Rgba wrap = hex(0xFF8FC8);
  const std::vector<Vec2> left{{14, 24}, {2, 13}, {5, 24}, {2, 35}};
  const std::vector<Vec2> right{{34, 24}, {46, 13}, {43, 24}, {46, 35}};
  // Each tail is a dark copy grown by 1.5 px under a plain one, which leaves an outline. The inner
  // points at x = 14 and 34 are hidden by the body drawn later.
  for (const auto* tail : {&left, &right}) {
    fill(c, whole(c), [&](Vec2 p) { return sd_polygon(p, *tail) - 1.5; }, scale_rgb(wrap, 0.5));
    fill(c, whole(c), [&](Vec2 p) { return sd_polygon(p, *tail); }, wrap);
  }
  const Vec2 centre{24, 24};
  // Larger than the striped body by 1.5 px in both radii, so it remains as a dark rim.
  fill(c, whole(c), [&](Vec2 p) { return sd_ellipse(p, centre, 14.5, 12.0); }, scale_rgb(palette::kStrawberry, 0.45));
  shade(c, whole(c), 3, [&](Vec2 p) -> Rgba {
    const double dx = (p.x - centre.x) / 13.0;
    const double dy = (p.y - centre.y) / 10.5;
    const double r2 = dx * dx + dy * dy;
    // dx and dy are scaled by the radii, so 1.0 is the edge of the ellipse; outside it the rim
    // stays untouched.
    if (r2 >= 1.0) return Rgba{0, 0, 0, 0};
    // Points with equal x + y share a phase, so the stripes run diagonally, about 6.4 px apart
    // measured across them.
    const double stripe = dsin((p.x + p.y) * kTwoPi / 9.0);
    // Both thresholds lie above zero, which makes the light stripes narrower than the red ones.
    Rgba col = mix(palette::kStrawberry, hex(0xFFF4E6), smoothstep(0.2, 0.45, stripe));
    // Brightness goes from 1.1 at the top of the candy to 0.7 at the foot.
    return scale_rgb(col, 1.1 - 0.4 * clamp01(dy * 0.5 + 0.5));
  });
  fill(c, whole(c), [&](Vec2 p) { return sd_ellipse(p, Vec2{20, 18}, 6.0, 3.0); }, hex(0xFFFFFF, 0.5f));
  return c;
}

}  // namespace

// Each picture gets its own canvas, so the drawings do not build on one another. The gauge and
// sound pairs come from one function with a flag, which keeps both states the same size.
void write_ui_sprites(Output& out) {
  out.sprite(assets::kGaugeEmpty, draw_gauge(false));
  out.sprite(assets::kGaugeFull, draw_gauge(true));
  out.sprite(assets::kButtonStart, draw_start());
  out.sprite(assets::kButtonFire, draw_fire());
  out.sprite(assets::kButtonOk, draw_ok());
  out.sprite(assets::kButtonExit, draw_exit());
  out.sprite(assets::kButtonSoundOn, draw_sound(true));
  out.sprite(assets::kButtonSoundOff, draw_sound(false));
  out.sprite(assets::kButtonFreeCoins, draw_free_coins());
  // The bare pill has no icon and stays blank.
  out.sprite(assets::kButtonBlank, pill_button(220, 80, palette::kBubblegum));
  out.sprite(assets::kInfoPlate, draw_info_plate());
  out.sprite(assets::kIconCoin, draw_icon_coin());
  out.sprite(assets::kIconCandy, draw_icon_candy());
}

}  // namespace assetgen
