// The lobby's buttons: two big game buttons with a picture on their left (the captions are
// labels over the right part) and a small plain one for the web pages and quitting.
#include <vector>

#include "game/assets/asset_list.h"
#include "game/candy/candy_assets.h"
#include "game/score/score_assets.h"
#include "kit.h"
#include "palette.h"
#include "sprites.h"

namespace assetgen {
namespace {

constexpr int kBigW = 460;
constexpr int kBigH = 170;

Canvas big_button(Rgba base) {
  Canvas c(kBigW, kBigH);
  const Box body{6, 4, kBigW - 6.0, kBigH - 8.0};
  drop_shadow(c, body, 40, Vec2{0, 5}, 5.0, 0.45);
  glossy_pill(c, body, 40, base);
  // A darker well behind the picture.
  const Box well{22, 20, 150, kBigH - 30.0};
  fill(c, well, [&](Vec2 p) { return sd_round_rect(p, well, 28); }, with_alpha(scale_rgb(base, 0.55), 0.55));
  return c;
}

void candy_ball(Canvas& c, Vec2 centre, double r, Rgba base) {
  fill_soft(c, whole(c), [&](Vec2 p) { return sd_circle(p, centre + Vec2{0, 3}, r); }, hex(0x12051C, 0.35f), 2.5);
  glossy_disc(c, centre, r, base);
  // Peppermint swirl on the face.
  const Box box{centre.x - r, centre.y - r, centre.x + r, centre.y + r};
  fill_paint(c, box, [&](Vec2 p) { return sd_circle(p, centre, r * 0.62); },
             [&](Vec2 p) {
               const Vec2 d = p - centre;
               const double s = dsin(datan2(d.y, d.x) * 3.0 + length(d) * 0.35);
               return with_alpha(hex(0xFFF4E6), 0.75 * smoothstep(0.2, 0.6, s));
             });
}

Canvas draw_candy_game() {
  Canvas c = big_button(palette::kStrawberry);
  candy_ball(c, {62, 104}, 24, palette::kLemon);
  candy_ball(c, {110, 104}, 24, palette::kMint);
  candy_ball(c, {86, 62}, 24, palette::kGrape);
  return c;
}

Canvas draw_score_game() {
  Canvas c = big_button(palette::kSky);
  // Score bars rising, topped by a star.
  const double heights[] = {30, 52, 74};
  for (int i = 0; i < 3; ++i) {
    const double x0 = 44 + i * 30.0;
    const Box bar{x0, 138 - heights[i], x0 + 22, 138};
    fill(c, bar, [&](Vec2 p) { return sd_round_rect(p, bar, 5); }, scale_rgb(palette::kSky, 0.45));
    const Box face{x0 + 1, 137 - heights[i], x0 + 21, 137};
    fill_paint(c, face, [&](Vec2 p) { return sd_round_rect(p, face, 4); },
               [&](Vec2 p) { return mix(hex(0xFFFFFF), palette::kCream, (p.y - face.y0) / face.height()); });
  }
  draw_star(c, {86, 48}, 30, 13, palette::kGold, palette::kGoldDark);
  return c;
}

Canvas draw_small() {
  Canvas c(180, 72);
  const Box body{4, 2, 176, 67};
  drop_shadow(c, body, 30, Vec2{0, 3}, 3.0, 0.4);
  glossy_pill(c, body, 30, palette::kGrape);
  return c;
}

}  // namespace

void write_lobby_buttons(Output& out) {
  out.sprite(candy_assets::kLobbyButton, draw_candy_game());
  out.sprite(score_assets::kLobbyButton, draw_score_game());
  out.sprite(assets::kLobbySmall, draw_small());
}

}  // namespace assetgen
