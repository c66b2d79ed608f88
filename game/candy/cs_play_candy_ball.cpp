#include "game/candy/cs_play_candy_ball.h"

#include <string>

#include "game/assets/asset_list.h"
#include "game/candy/cs_ball03.h"
#include "game/data/game_session.h"
#include "game/data/saturating.h"
#include "game/play/game_account.h"
#include "game/play/phase_steps.h"
#include "game/play/power_charge.h"
#include "game/play/screen_controls.h"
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

constexpr std::array<int32_t, Cs_PlayCandyBall::kBalls> kPayout = {0,  0,  200, 100, 50, 30, 10,  5,
                                                                   1,  1,  5,   10,  30, 50, 100, 200};

}  // namespace

using play::SetShown;

Cs_PlayCandyBall::Cs_PlayCandyBall() { CandyNum = kPayout; }

Cs_Ball03* Cs_PlayCandyBall::BallAt(int i) const {
  if (i < 0 || i >= kBalls || !Ball[static_cast<size_t>(i)]) return nullptr;
  return JS_Ball[static_cast<size_t>(i)];
}

bool Cs_PlayCandyBall::DelayTime_Chk(float _time) const { return engine().time() > NowTimer + _time; }
void Cs_PlayCandyBall::DelayTime_Zero() { NowTimer = engine().time(); }

play::AccountRefs Cs_PlayCandyBall::Account() const { return {Txt_Credit, Tip, Cs_Tip}; }
play::PowerGauge Cs_PlayCandyBall::Gauge() const {
  return {PinBall_Power_Tx, PinBall_Power, ShowPowerTexture, &GaugeRows};
}

void Cs_PlayCandyBall::on_start() {
  Sound_Eft = &object().add<pf::AudioSource>();
  Sound_Eft->set_falloff(pf::DistanceFalloff::Linear);
  Music_Eft = &object().add<pf::AudioSource>();
  Music_Eft->set_falloff(pf::DistanceFalloff::Linear);
  PlayMusic(engine().random->range(2, 8));
  FirePower = 0;
  Init_Ball();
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
}

void Cs_PlayCandyBall::Init_Ball() {
  for (int i = 0; i < kBalls; ++i)
    play::PhaseSteps::ReplaceBall(*this, i, candy_board::StartSpot(i));
}

void Cs_PlayCandyBall::ReStart_Ball() { play::PhaseSteps::RollBack(*this, kBalls); }

void Cs_PlayCandyBall::Fun_BTN_StartGame() { play::PhaseSteps::StartGame(*this); }

void Cs_PlayCandyBall::Fun_BTN_FireBall() { play::PhaseSteps::FireBall(*this, kBalls); }

void Cs_PlayCandyBall::on_update(float /*frame_seconds*/) {
  play::ChargePower(engine(), engine().frame_time(), FirePower, IsPowerAdd, Gauge());
  RunPhase();
  play::CollectVideoRewards(engine(), Account());
}

void Cs_PlayCandyBall::RunPhase() {
  const float now = engine().time();
  play::PhaseSteps::RunPlayPhases(*this, now, [this] {
    return CandyResultDialog(Session(engine()).GsData.LanguageMode, holdcnt, wincnt);
  });
}

void Cs_PlayCandyBall::WaitNext() { play::PhaseSteps::WaitNext(*this, kBalls); }

int32_t Cs_PlayCandyBall::Ck_Hold_Cnt() {
  int32_t count = 0;
  for (int32_t n : Phase().Hold_Sw)
    if (n > 0) ++count;
  Show_ImgWinCnt(count >= 3 ? count - 3 : 99);
  return count;
}

void Cs_PlayCandyBall::Show_ImgWinCnt(int inx) {
  for (size_t i = 0; i < Img_WinCnt.size(); ++i) SetShown(Img_WinCnt[i], static_cast<int>(i) == inx);
}

void Cs_PlayCandyBall::Ck_Win() {
  holdcnt = Ck_Hold_Cnt();
  if (holdcnt >= 1 && holdcnt <= kBalls) {
    wincnt = CandyNum[static_cast<size_t>(holdcnt - 1)];
  } else {
    // The end rule leaves a resting ball in a counted hole; should that ever fail, pay nothing.
    pf::log_error("filled holes out of the payout table: " + std::to_string(holdcnt));
    wincnt = 0;
  }
  SetShown(Img_WinUI, true);
  if (Txt_WinScore) Txt_WinScore->set_text("X " + std::to_string(wincnt));
  Session(engine()).GsData.MyCandy = sat::Add(Session(engine()).GsData.MyCandy, wincnt);
  play::WriteCandy(Txt_Candy);
  play::SaveProgress(engine(), SaveKey::Candy, Session(engine()).GsData.MyCandy);
  PlayMusic(engine().random->range(9, 15));
}

void Cs_PlayCandyBall::Fun_BTN_OK() { play::PhaseSteps::NewRound(*this); }

void Cs_PlayCandyBall::BTN_SoundOff() { play::SwitchSound(engine(), IsSoundOff, MyBTN_SoundOff, Sound_Tx); }

void Cs_PlayCandyBall::Fun_BTN_Exit() { play::LeaveForLobby(object(), Ball); }

void Cs_PlayCandyBall::WriteBallCnt() {
  if (Txt_BallCnt) Txt_BallCnt->set_text("Ball:" + std::to_string(kBalls - Fire_inx));
}

void Cs_PlayCandyBall::PlayMusic(int n) {
  if (Music_Eft) Music_Eft->play_clip(assets::music_path(n));
}
