/*
 * Builds the candy screen on its root object when the template is made. The controller component
 * comes first, because the playfield's wall, the ball template's name, the controls and the badges
 * are all handed to it. Badges are added in rising count order, since the controller picks one by
 * its place in the list.
 */
#include "game/candy/candy_screen.h"

#include <string>

#include "game/assets/asset_list.h"
#include "game/candy/candy_assets.h"
#include "game/candy/candy_board.h"
#include "game/candy/candy_board_layout.h"
#include "game/candy/cs_play_candy_ball.h"
#include "game/play/hole_badges.h"
#include "game/play/screen_parts.h"
#include "game/play/screen_wiring.h"
#include "game/screens/caption_keys.h"
#include "game/screens/fixed_caption.h"
#include "game/screens/screen_change.h"
#include "platform/scene/object.h"
#include "platform/scene/templates.h"
#include "platform/ui/label.h"

namespace candy_screen {
namespace {

// The hole-count badges, over the middle of the field.
constexpr play::Spot kWinCnt{{290, 752}, {96, 96}};
// Above the board, out of the balls' way over the top: the payout table, a header and one
// column per number of filled holes, the holes over the candies they pay.
constexpr play::Spot kTableHeader{{70, 868}, {112, 44}};
// The column for 3 holes stands here and the one for 16 at 146 + 34 * 13 = 588. The pitch equals
// the cell width, so neighbouring cells touch without overlapping.
constexpr float kFirstColumnX = 146;
constexpr float kColumnPitch = 34;
constexpr float kHolesRowY = 879;
constexpr float kCandyRowY = 857;

void AddPayoutTable(pf::Object& root, const Cs_PlayCandyBall& game) {
  SetCaption(play::Text(root, "Txt_CandyTable", kTableHeader, play::kOrderHud, 15, play::kGold).object(),
             candy_screen::kTableCaption);
  for (int n = candy_assets::kFirstWinCount; n <= candy_assets::kLastWinCount; ++n) {
    const float x = kFirstColumnX + kColumnPitch * static_cast<float>(n - candy_assets::kFirstWinCount);
    play::Text(root, "Txt_TableHoles_" + std::to_string(n), {{x, kHolesRowY}, {34, 22}}, play::kOrderHud, 15)
        .set_text(std::to_string(n));
    // Payouts are stored from one hole upwards, hence n - 1: the column for 5 holes reads entry 4,
    // which is 50.
    play::Text(root, "Txt_TableCandy_" + std::to_string(n), {{x, kCandyRowY}, {34, 22}}, play::kOrderHud, 15,
               play::kGold)
        .set_text(std::to_string(game.Payout()[static_cast<size_t>(n - 1)]));
  }
}

void BuildScreen(pf::Engine&, pf::Object& root) {
  Cs_PlayCandyBall& game = root.add<Cs_PlayCandyBall>();
  const candy_board::PlayfieldRefs field = candy_board::BuildPlayfield(root);
  game.Wall_Down = field.Wall_Down;
  game.BallSource = std::string(candy_board::kBallTemplate);

  play::WireControls(root, game);

  // One badge per number of filled holes, 3 to 16.
  for (int n = candy_assets::kFirstWinCount; n <= candy_assets::kLastWinCount; ++n)
    game.Img_WinCnt.push_back(
        play::Picture(root, "Img_WinCnt_" + std::to_string(n), kWinCnt, candy_assets::wincnt_sprite(n), play::kOrderBadge)
            .ref());

  // The controller's constructor has already filled the payouts, so they can be shown before any
  // game is played.
  AddPayoutTable(root, game);
  play::HoleBadges& badges = play::AddHoleBadges(root, candy_board::kRestHeight);
  // The lambda holds the controller by reference, so it must not be called once that component is
  // gone.
  badges.board = [&game]() -> const PhaseBoard& { return game.Phase(); };
  play::WireOverlays(root, game);
}

}  // namespace

void AddTemplates(pf::Templates& templates) {
  candy_board::AddTemplates(templates);
  templates.add(std::string(kTemplate), BuildScreen);
}

}  // namespace candy_screen
