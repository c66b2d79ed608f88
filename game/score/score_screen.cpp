#include "game/score/score_screen.h"

#include <algorithm>
#include <string>

#include "game/assets/asset_list.h"
#include "game/pinball/board_table.h"
#include "game/play/hole_badges.h"
#include "game/play/screen_parts.h"
#include "game/play/screen_wiring.h"
#include "game/score/cs_play_score_ball.h"
#include "game/score/score_assets.h"
#include "game/score/score_board.h"
#include "game/score/score_board_layout.h"
#include "game/screens/caption_keys.h"
#include "game/screens/fixed_caption.h"
#include "game/screens/screen_change.h"
#include "platform/scene/object.h"
#include "platform/scene/templates.h"
#include "platform/ui/label.h"

namespace score_screen {
namespace {

using play::kGold;
using play::kOrderBadge;
using play::kOrderHud;
using play::Spot;

// The best game puts all ten balls in the best hole.
constexpr int32_t kWidestBand = Cs_PlayScoreBall::kBalls * std::ranges::max(kHoldScore) / Cs_PlayScoreBall::kBandWidth;
static_assert(kCandyNum.size() > kWidestBand, "every band a game can reach needs a candy entry");
static_assert(kWidestBand <= score_assets::kLastScoreBand, "every band a game can reach needs a badge");

// The score and its captions, upper left of the field. The hi-score caption, on its own
// plate, covers the score's caption while it is shown, so the number reads as the hi score.
// Both captions stay inside the plate, which stays inside the board's wall.
constexpr Spot kScorePlate{{172, 772}, {220, 56}};
constexpr Spot kScoreCaption{{114, 772}, {88, 40}};
constexpr Spot kScore{{224, 772}, {104, 48}};
constexpr Spot kHiCaption{{114, 772}, {92, 40}};
// Above the board, out of the balls' way over the top: the candy table (a header, then
// one column per listed band: its lowest score over its candies) and the band badge.
constexpr Spot kTableHeader{{68, 868}, {104, 44}};
constexpr float kFirstColumnX = 150;
constexpr float kColumnPitch = 56;
constexpr float kBandRowY = 879;
constexpr float kCandyRowY = 857;
constexpr Spot kBandCaption{{505, 868}, {90, 44}};
constexpr Spot kBand{{578, 868}, {46, 46}};
// A hole's score sits on its cup's plate.
constexpr float kPlateY = 220;
constexpr pf::Vec2 kPlateSize{26, 18};

void AddScoreDisplay(pf::Object& root, Cs_PlayScoreBall& game) {
  play::Picture(root, "ScorePlate", kScorePlate, assets::kInfoPlate, kOrderHud);
  pf::Label& score_caption = play::Text(root, "Txt_HiScore_Score", kScoreCaption, kOrderHud + 1, 22);
  SetCaption(score_caption.object(), score_screen::kScoreCaption);
  game.Txt_HiScore_Score = &score_caption;
  game.Txt_Score = &play::Text(root, "Txt_Score", kScore, kOrderHud + 1, 36, kGold);
  game.Txt_Score->set_shrink_to_fit(true);
  score_caption.set_shrink_to_fit(true);
  pf::Object& hi_plate = play::Picture(root, "Txt_HiScore_Hi", kHiCaption, assets::kInfoPlate, kOrderHud + 2);
  pf::Label& hi_caption = hi_plate.add<pf::Label>(
      pf::LabelDef{.font_size = 20, .color = kGold, .outline_width = 2, .outline_color = play::kPlum, .shrink_to_fit = true});
  SetCaption(hi_plate, Caption::HiScore);
  game.Txt_HiScore_Hi = &hi_caption;
}

void AddCandyTable(pf::Object& root, Cs_PlayScoreBall& game) {
  SetCaption(play::Text(root, "Txt_ScoreTable", kTableHeader, kOrderHud, 15, kGold).object(), score_screen::kTableCaption);
  for (int i = 0; i < kListedBands; ++i) {
    const float x = kFirstColumnX + kColumnPitch * static_cast<float>(i);
    play::Text(root, "Txt_Band_" + std::to_string(i), {{x, kBandRowY}, {54, 22}}, kOrderHud, 16)
        .set_text(std::to_string(i * Cs_PlayScoreBall::kBandWidth) + "+");
    game.Txt_CandyList.push_back(&play::Text(root, "Txt_CandyList_" + std::to_string(i), {{x, kCandyRowY}, {54, 22}},
                                             kOrderHud, 16, kGold));
  }
  SetCaption(play::Text(root, "Txt_CandyBand", kBandCaption, kOrderHud, 15, kGold).object(), score_screen::kBandCaption);
}

void AddHoleScores(pf::Object& root, Cs_PlayScoreBall& game) {
  for (int n = 1; n <= Cs_PlayScoreBall::kBalls; ++n)
    game.Txt_Hold.push_back(&play::Text(root, "Txt_Hold_" + std::to_string(n),
                                        {{pinball::CupX(n), kPlateY}, kPlateSize}, kOrderHud, 13));
}

void BuildScreen(pf::Engine&, pf::Object& root) {
  Cs_PlayScoreBall& game = root.add<Cs_PlayScoreBall>();
  const score_board::PlayfieldRefs field = score_board::BuildPlayfield(root);
  game.Wall_Down = field.Wall_Down;
  game.BallSource = std::string(score_board::kBallTemplate);
  game.Ball.resize(Cs_PlayScoreBall::kBalls);
  game.HoldScore.assign(kHoldScore.begin(), kHoldScore.end());
  game.CandyNum.assign(kCandyNum.begin(), kCandyNum.end());

  play::WireControls(root, game);

  AddScoreDisplay(root, game);
  AddCandyTable(root, game);
  AddHoleScores(root, game);
  // One badge per score band.
  for (int b = 0; b <= kWidestBand; ++b)
    game.Img_WinCnt.push_back(
        play::Picture(root, "Img_WinCnt_" + std::to_string(b), kBand, score_assets::band_sprite(b), kOrderBadge).ref());

  play::HoleBadges& badges = play::AddHoleBadges(root, score_board::kRestHeight);
  badges.board = [&game]() -> const PhaseBoard& { return game.Phase(); };
  badges.score_per_ball = [&game](int hole) {
    const auto i = static_cast<size_t>(hole - 1);
    return i < game.HoldScore.size() ? game.HoldScore[i] : 0;
  };
  play::WireOverlays(root, game);
}

}  // namespace

void AddTemplates(pf::Templates& templates) {
  score_board::AddTemplates(templates);
  templates.add(std::string(kTemplate), BuildScreen);
}

}  // namespace score_screen
