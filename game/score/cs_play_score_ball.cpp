#include "game/score/cs_play_score_ball.h"

#include <algorithm>
#include <span>
#include <string>

#include "game/assets/asset_list.h"
#include "game/data/game_session.h"
#include "game/data/saturating.h"
#include "game/play/game_account.h"
#include "game/play/phase_steps.h"
#include "game/play/power_charge.h"
#include "game/play/screen_controls.h"
#include "game/score/cs_score_ball.h"
#include "game/score/score_screen.h"
#include "game/screens/cs_msg_tip.h"
#include "game/screens/game_texts.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/ui/label.h"
#include "platform/ui/texture.h"

namespace {

// The score game's tunes are "MUSIC10".."MUSIC14", at start-up and after a game alike.
constexpr int kFirstTune = 10;
constexpr int kLastTune = 14;
// Txt_CandyList shows this many bands of the candy table.
constexpr size_t kListedBands = score_screen::kListedBands;

void SetText(pf::Label* label, int32_t value) {
  if (label) label->set_text(std::to_string(value));
}

void SetShown(pf::Label* label, bool shown) {
  if (label) label->object().set_shown(shown);
}

}  // namespace

using play::SetShown;

Cs_PlayScoreBall::Cs_PlayScoreBall() = default;

Cs_ScoreBall* Cs_PlayScoreBall::BallAt(int i) const {
  if (i < 0 || i >= Ball_Cnt || static_cast<size_t>(i) >= Ball.size() || !Ball[static_cast<size_t>(i)])
    return nullptr;
  return JS_Ball[static_cast<size_t>(i)];
}

bool Cs_PlayScoreBall::DelayTime_Chk(float _time) const { return engine().time() > NowTimer + _time; }
void Cs_PlayScoreBall::DelayTime_Zero() { NowTimer = engine().time(); }

play::AccountRefs Cs_PlayScoreBall::Account() const { return {Txt_Credit, Tip, Cs_Tip}; }
play::PowerGauge Cs_PlayScoreBall::Gauge() const {
  return {PinBall_Power_Tx, PinBall_Power, ShowPowerTexture, &GaugeRows};
}

void Cs_PlayScoreBall::on_start() {
  Sound_Eft = &object().add<pf::AudioSource>();
  Sound_Eft->set_falloff(pf::DistanceFalloff::Linear);
  Music_Eft = &object().add<pf::AudioSource>();
  Music_Eft->set_falloff(pf::DistanceFalloff::Linear);
  PlayMusic(engine().random->range(kFirstTune, kLastTune + 1));
  FirePower = 0;
  MyWinScore = 0;
  Init_Ball();
  Ini_HoldNum();
  Ini_CandyNum();
  ShowPowerTexture = std::make_shared<pf::Texture>(play::kGaugeWidth, play::kGaugeHeight);
  GaugeRows = 0;
  SetShown(BTN_FireBall, false);
  SetShown(BTN_OK, false);
  Phase().ChangePA("PA_Init");
  Hold_Cnt = 0;
  Show_ImgWinCnt(99);
  play::WriteCredit(Txt_Credit);
  play::WriteCandy(Txt_Candy);
  SetShown(Img_WinUI, false);
  WriteBallCnt();
  SetText(Txt_Score, Session(engine()).GsData.Hi_Score);
  NowTimer = engine().time();
}

void Cs_PlayScoreBall::Init_Ball() {
  if (Ball.size() < static_cast<size_t>(Ball_Cnt)) {
    // The template owes one slot a ball; a short array would leave balls unplayable.
    pf::log_warning("the score screen gives " + std::to_string(Ball.size()) + " ball slots for " +
                    std::to_string(Ball_Cnt) + " balls; adding the rest");
    Ball.resize(static_cast<size_t>(Ball_Cnt));
  }
  for (int i = 0; i < Ball_Cnt; ++i)
    play::PhaseSteps::ReplaceBall(*this, i, score_board::StartSpot(i));
  MyWinScore = 0;
  SetText(Txt_Score, 0);
}

void Cs_PlayScoreBall::Ini_HoldNum() {
  if (HoldScore.size() < static_cast<size_t>(Ball_Cnt))
    pf::log_warning("the score screen gives " + std::to_string(HoldScore.size()) +
                    " hole scores; the holes without one score 0");
  for (size_t i = 0; i < static_cast<size_t>(Ball_Cnt) && i < Txt_Hold.size(); ++i)
    SetText(Txt_Hold[i], i < HoldScore.size() ? HoldScore[i] : 0);
}

void Cs_PlayScoreBall::Ini_CandyNum() {
  for (size_t i = 0; i < kListedBands && i < Txt_CandyList.size() && i < CandyNum.size(); ++i)
    SetText(Txt_CandyList[i], CandyNum[i]);
}

void Cs_PlayScoreBall::ReStart_Ball() { play::PhaseSteps::RollBack(*this, Ball_Cnt); }

void Cs_PlayScoreBall::Fun_BTN_StartGame() {
  if (!play::PhaseSteps::StartGame(*this)) return;
  SetShown(Txt_HiScore_Hi, false);
  SetShown(Txt_HiScore_Score, true);
  Phase().ChangePA("PA_WaitIniBall");
}

void Cs_PlayScoreBall::Fun_BTN_FireBall() { play::PhaseSteps::FireBall(*this, Ball_Cnt); }

void Cs_PlayScoreBall::on_update(float /*frame_seconds*/) {
  play::ChargePower(engine(), engine().frame_time(), FirePower, IsPowerAdd, Gauge());
  RunPhase();
  play::CollectVideoRewards(engine(), Account());
}

void Cs_PlayScoreBall::RunPhase() {
  const float now = engine().time();
  if (Phase().Play_Pa == "PA_Init") {
    Show_HiScore();
    return;
  }
  play::PhaseSteps::RunPlayPhases(*this, now, [this] {
    return ScoreResultDialog(Session(engine()).GsData.LanguageMode, MyWinScore, wincnt);
  });
}

void Cs_PlayScoreBall::WaitNext() { play::PhaseSteps::WaitNext(*this, Ball_Cnt); }

int32_t Cs_PlayScoreBall::Ck_Hold_Cnt() {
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

void Cs_PlayScoreBall::Show_ImgWinCnt(int inx) {
  for (size_t i = 0; i < Img_WinCnt.size(); ++i) SetShown(Img_WinCnt[i], static_cast<int>(i) == inx);
}

int32_t Cs_PlayScoreBall::CandiesForScore(int32_t score) const {
  if (CandyNum.empty()) {
    pf::log_warning("the score screen has no candy table; the game pays nothing");
    return 0;
  }
  const size_t band = static_cast<size_t>(score / kBandWidth);
  if (band < CandyNum.size()) return CandyNum[band];
  pf::log_warning("the score " + std::to_string(score) + " is beyond the candy table; it wins the table's last entry");
  return CandyNum.back();
}

void Cs_PlayScoreBall::Ck_Win() {
  // The score stands as the last wait step counted it.
  wincnt = MyWinScore >= 1 ? CandiesForScore(MyWinScore) : 0;
  SetShown(Img_WinUI, true);
  if (Txt_WinScore) Txt_WinScore->set_text("X " + std::to_string(wincnt));
  Session(engine()).GsData.MyCandy = sat::Add(Session(engine()).GsData.MyCandy, wincnt);
  play::WriteCandy(Txt_Candy);
  play::SaveProgress(engine(), SaveKey::Candy, Session(engine()).GsData.MyCandy);
  PlayMusic(engine().random->range(kFirstTune, kLastTune + 1));
  if (MyWinScore > Session(engine()).GsData.Hi_Score) {
    Session(engine()).GsData.Hi_Score = MyWinScore;
    play::SaveProgress(engine(), SaveKey::HiScore, Session(engine()).GsData.Hi_Score);
  }
}

void Cs_PlayScoreBall::Show_HiScore() {
  const float now = engine().time();
  if (!(now > NowTimer + kFlipSeconds)) return;
  NowTimer = now;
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

void Cs_PlayScoreBall::Fun_BTN_OK() { play::PhaseSteps::NewRound(*this); }

void Cs_PlayScoreBall::BTN_SoundOff() { play::SwitchSound(engine(), IsSoundOff, MyBTN_SoundOff, Sound_Tx); }

void Cs_PlayScoreBall::Fun_BTN_Exit() {
  const size_t balls = std::min(Ball.size(), static_cast<size_t>(Ball_Cnt));
  play::LeaveForLobby(object(), std::span<pf::ObjectRef>(Ball.data(), balls));
}

void Cs_PlayScoreBall::WriteBallCnt() {
  if (Txt_BallCnt) Txt_BallCnt->set_text("Ball:" + std::to_string(Ball_Cnt - Fire_inx));
}

void Cs_PlayScoreBall::PlayMusic(int n) {
  if (Music_Eft) Music_Eft->play_clip(assets::score_music_path(n));
}
