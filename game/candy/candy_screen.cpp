#include "game/candy/candy_screen.h"

#include <string>

#include "game/assets/asset_list.h"
#include "game/candy/candy_board.h"
#include "game/candy/cs_play_candy_ball.h"
#include "game/play/screen_parts.h"
#include "game/play/screen_wiring.h"
#include "game/screens/screen_change.h"
#include "platform/scene/object.h"
#include "platform/scene/templates.h"

namespace candy_screen {
namespace {

// The hole-count badges, over the middle of the field.
constexpr play::Spot kWinCnt{{290, 752}, {96, 96}};

void BuildScreen(pf::Engine&, pf::Object& root) {
  Cs_PlayCandyBall& game = root.add<Cs_PlayCandyBall>();
  const candy_board::PlayfieldRefs field = candy_board::BuildPlayfield(root);
  game.Wall_Down = field.Wall_Down;
  game.BallSource = std::string(candy_board::kBallTemplate);

  play::WireControls(root, game);

  // One badge per number of filled holes, 3 to 16.
  for (int n = assets::kFirstWinCount; n <= assets::kLastWinCount; ++n)
    game.Img_WinCnt.push_back(
        play::Picture(root, "Img_WinCnt_" + std::to_string(n), kWinCnt, assets::wincnt_sprite(n), play::kOrderBadge)
            .ref());

  play::WireOverlays(root, game);
}

}  // namespace

void AddTemplates(pf::Templates& templates) {
  candy_board::AddTemplates(templates);
  templates.add(std::string(kCandyTemplate), BuildScreen);
}

}  // namespace candy_screen
