/*
 * Supplies the score game's own steps to the shared play screen: placing the balls, counting the
 * score, paying candies and showing the result. The balls add to the phase board's Hold_Sw as they
 * settle, Ck_Hold_Cnt turns those tallies into MyWinScore, Ck_Win turns that into wincnt, and
 * ResultDialog reports both, so they have to run in that order. MyWinScore outlives the game,
 * because the display between games still shows it until Init_Ball clears it.
 */
#include "game/score/cs_play_score_ball.h"

#include <string>

#include "game/assets/asset_list.h"
#include "game/data/game_session.h"
#include "game/data/saturating.h"
#include "game/data/saved_value.h"
#include "game/data/status_names.h"
#include "game/score/score_assets.h"
#include "game/score/score_screen.h"
#include "game/screens/game_texts.h"
#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "platform/ui/label.h"

namespace {

// The score game's tunes are "MUSIC10".."MUSIC14", at start-up and after a game alike.
constexpr play::GameMusic kMusic{10, 14, 10, 14, score_assets::music_path};
// Txt_CandyList shows this many bands of the candy table.
constexpr size_t kListedBands = score_screen::kListedBands;

// A label the template left unset is skipped, here and in SetShown.
void SetText(pf::Label* label, int32_t value) {
  if (label) label->set_text(std::to_string(value));
}

void SetShown(pf::Label* label, bool shown) {
  if (label) label->object().set_shown(shown);
}

}  // namespace

Cs_PlayScoreBall::Cs_PlayScoreBall() : PlayScreenOf(kMusic) {}

void Cs_PlayScoreBall::on_start() {
  MyWinScore = 0;
  PlayScreen::on_start();
  Ini_HoldNum();
  Ini_CandyNum();
  SetText(Txt_Score, Session(engine()).GsData.Hi_Score);
  // The first flip of the display is timed from here, not from clock zero.
  NowTimer = engine().time();
}

void Cs_PlayScoreBall::Init_Ball() {
  if (Ball.size() < static_cast<size_t>(Ball_Cnt)) {
    // The template owes one slot a ball; a short array would leave balls unplayable.
    pf::log_warning("the score screen gives " + std::to_string(Ball.size()) + " ball slots for " +
                    std::to_string(Ball_Cnt) + " balls; adding the rest");
    Ball.resize(static_cast<size_t>(Ball_Cnt));
  }
  for (int i = 0; i < Ball_Cnt; ++i) ReplaceBall(i, score_board::StartSpot(i));
  MyWinScore = 0;
  SetText(Txt_Score, 0);
}

void Cs_PlayScoreBall::Ini_HoldNum() {
  if (HoldScore.size() < static_cast<size_t>(Ball_Cnt))
    pf::log_warning("the score screen gives " + std::to_string(HoldScore.size()) +
                    " hole scores; the holes without one score 0");
  // Stops at the shorter of the ball count and the label list; a label whose hole has no score
  // shows 0.
  for (size_t i = 0; i < static_cast<size_t>(Ball_Cnt) && i < Txt_Hold.size(); ++i)
    SetText(Txt_Hold[i], i < HoldScore.size() ? HoldScore[i] : 0);
}

void Cs_PlayScoreBall::Ini_CandyNum() {
  for (size_t i = 0; i < kListedBands && i < Txt_CandyList.size() && i < CandyNum.size(); ++i)
    SetText(Txt_CandyList[i], CandyNum[i]);
}

// Leaving the Init phase also ends the flipping, as RunOwnPhase calls Show_HiScore only there; the
// labels are therefore set here to their look during a game.
void Cs_PlayScoreBall::GamePaid() {
  SetShown(Txt_HiScore_Hi, false);
  SetShown(Txt_HiScore_Score, true);
  Phase().ChangePA(PhaseName::WaitIniBall);
}

bool Cs_PlayScoreBall::RunOwnPhase() {
  if (Phase().Play_Pa != PhaseName::Init) return false;
  Show_HiScore();
  return true;
}

int32_t Cs_PlayScoreBall::Ck_Hold_Cnt() {
  // The score is recounted from zero on each call, so calling this repeatedly never counts a ball
  // twice. Hold_Sw[n] holds the balls in hole n + 1: two balls in a hole worth 30 give 60, which
  // is shown as band 60 / 50 = 1. The sums saturate instead of overflowing.
  MyWinScore = 0;
  for (int j = 0; j < Ball_Cnt; ++j) {
    const auto n = static_cast<size_t>(j);
    if (Phase().Hold_Sw[n] >= 1 && n < HoldScore.size())
      MyWinScore = sat::Add(MyWinScore, sat::Mul(HoldScore[n], Phase().Hold_Sw[n]));
  }
  SetText(Txt_Score, MyWinScore);
  if (MyWinScore >= 1) Show_ImgWinCnt(MyWinScore / kBandWidth);
  return Hold_Cnt;
}

int32_t Cs_PlayScoreBall::CandiesForScore(int32_t score) const {
  if (CandyNum.empty()) {
    pf::log_warning("the score screen has no candy table; the game pays nothing");
    return 0;
  }
  // Integer division picks the band: 0 to 49 is band 0, 50 to 99 is band 1. With 11 entries, 549
  // is the last score that has a band of its own.
  const size_t band = static_cast<size_t>(score / kBandWidth);
  if (band < CandyNum.size()) return CandyNum[band];
  pf::log_warning("the score " + std::to_string(score) + " is beyond the candy table; it wins the table's last entry");
  return CandyNum.back();
}

void Cs_PlayScoreBall::Ck_Win() {
  // The score stands as the last wait step counted it.
  wincnt = MyWinScore >= 1 ? CandiesForScore(MyWinScore) : 0;
  PayCandies();
  PlayWinMusic();
  // Only a strictly higher score is stored, so equalling the record writes nothing.
  if (MyWinScore > Session(engine()).GsData.Hi_Score) {
    Session(engine()).GsData.Hi_Score = MyWinScore;
    SaveValue(engine().store, SaveKey::HiScore, Session(engine()).GsData.Hi_Score);
  }
}

DialogText Cs_PlayScoreBall::ResultDialog() const {
  return ScoreResultDialog(Session(engine()).GsData.LanguageMode, MyWinScore, wincnt);
}

void Cs_PlayScoreBall::Show_HiScore() {
  const float now = engine().time();
  if (!(now > NowTimer + kFlipSeconds)) return;
  NowTimer = now;
  // The label's own visibility is the flip state, so no separate flag is kept. Without that label
  // the else branch runs at each flip and the hi score stays up.
  if (Txt_HiScore_Hi && Txt_HiScore_Hi->object().shown_self()) {
    SetShown(Txt_HiScore_Hi, false);
    SetShown(Txt_HiScore_Score, true);
    SetText(Txt_Score, MyWinScore);
  } else {
    SetText(Txt_Score, Session(engine()).GsData.Hi_Score);
    SetShown(Txt_HiScore_Hi, true);
    SetShown(Txt_HiScore_Score, true);
  }
}
