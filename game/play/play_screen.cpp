/*
 * Runs a pinball game screen as a phase machine stepped once a frame. on_update feeds the charge,
 * then RunPhase acts on the phase string in Phase().Play_Pa, which the start, fire and OK handlers
 * also check so that a press in the wrong phase does nothing. Fire_inx is the number of the next
 * ball to launch, so the ball being watched is Fire_inx - 1. NowTimer marks the start of the
 * current wait: after a launch, then before the interstitial.
 */
#include "game/play/play_screen.h"

#include <algorithm>
#include <span>
#include <string>

#include "game/assets/asset_list.h"
#include "game/data/game_session.h"
#include "game/data/saturating.h"
#include "game/data/saved_value.h"
#include "game/data/status_names.h"
#include "game/pinball/board_table.h"
#include "game/pinball/pin_ball.h"
#include "game/play/game_account.h"
#include "game/play/power_charge.h"
#include "game/play/screen_controls.h"
#include "game/screens/game_texts.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/core/random.h"
#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/texture.h"

namespace play {

PlayScreen::PlayScreen(const GameMusic& music) : music_(music) {}
PlayScreen::~PlayScreen() = default;

bool PlayScreen::DelayTime_Chk(float _time) const { return engine().time() > NowTimer + _time; }
void PlayScreen::DelayTime_Zero() { NowTimer = engine().time(); }

AccountRefs PlayScreen::Account() const { return {Txt_Credit, Tip, Cs_Tip}; }
// GaugeRows is mutable because this const method hands out its address, and drawing keeps the
// count through it.
PowerGauge PlayScreen::Gauge() const { return {PinBall_Power_Tx, PinBall_Power, ShowPowerTexture, &GaugeRows}; }

bool PlayScreen::GameUnderway() const {
  const pf::Object* start = BTN_StartGame.get();
  const std::string& pa = Phase().Play_Pa;
  // From "PA_CkWin" on the game is won and paid out; the start button hides only when paid.
  const bool won = pa == PhaseName::CkWin || pa == PhaseName::ShowAds || pa == PhaseName::WaitAds ||
                   pa == PhaseName::ShowScore || pa == PhaseName::Over;
  return start && !start->shown() && !won;
}

void PlayScreen::on_start() {
  Sound_Eft = &object().add<pf::AudioSource>();
  Sound_Eft->set_falloff(pf::DistanceFalloff::Linear);
  Music_Eft = &object().add<pf::AudioSource>();
  Music_Eft->set_falloff(pf::DistanceFalloff::Linear);
  PlayMusic(engine().random->range(music_.start_first, music_.start_last + 1));
  FirePower = 0;
  Init_Ball();
  ShowPowerTexture = std::make_shared<pf::Texture>(kGaugeWidth, kGaugeHeight);
  // The count belongs to the texture made just above; one left from an older texture would let
  // drawing skip rows it has yet to fill.
  GaugeRows = 0;
  SetShown(BTN_FireBall, false);
  SetShown(BTN_OK, false);
  Phase().ChangePA(PhaseName::Init);
  Hold_Cnt = 0;
  Show_ImgWinCnt(99);
  WriteCredit(Txt_Credit);
  WriteCandy(Txt_Candy);
  SetShown(Img_WinUI, false);
  WriteBallCnt();
  // The app's sound pause outlives the screen that set it: the switch starts as it stands.
  IsSoundOff = engine().audio && engine().audio->paused();
  if (IsSoundOff) ShowSoundSwitch(IsSoundOff, MyBTN_SoundOff, Sound_Tx);
}

void PlayScreen::on_update(float /*frame_seconds*/) {
  ChargePower(engine(), engine().frame_time(), FirePower, IsPowerAdd, Gauge());
  RunPhase();
  CollectVideoRewards(engine(), Account());
}

void PlayScreen::ReplaceBall(int i, pf::Vec3 at) {
  const auto n = static_cast<size_t>(i);
  if (pf::Object* old = Ball[n].get()) {
    // Out of physics at once: the fresh ball in the start row must not meet it.
    old->set_shown(false);
    object().scene().destroy(*old);
  }
  Ball[n] = engine().spawn(BallSource, at);
  pf::Object* b = Ball[n].get();
  if (b) b->set_name("Ball_" + std::to_string(i));
  // A failed spawn passes nullptr on, so BallAt(i) yields nothing instead of the component of the
  // destroyed ball.
  TakeBall(i, b);
  Phase().Hold_Sw[n] = 0;
}

void PlayScreen::ReStart_Ball() {
  engine().physics->set_gravity(kRollBackGravity);
  SetShown(Wall_Down, false);
  for (int i = 0; i < BallCount(); ++i) ReSetBallAt(i);
}

void PlayScreen::ShowPower() { DrawPower(FirePower, Gauge()); }

// A number that matches no picture hides them all, which is what the callers pass 99 for.
void PlayScreen::Show_ImgWinCnt(int inx) {
  for (size_t i = 0; i < Img_WinCnt.size(); ++i) SetShown(Img_WinCnt[i], static_cast<int>(i) == inx);
}

void PlayScreen::WriteBallCnt() {
  if (Txt_BallCnt) Txt_BallCnt->set_text("Ball:" + std::to_string(BallCount() - Fire_inx));
}

void PlayScreen::PlayMusic(int n) {
  if (Music_Eft) Music_Eft->play_clip(music_.path(n));
}

void PlayScreen::PlayWinMusic() { PlayMusic(engine().random->range(music_.win_first, music_.win_last + 1)); }

// wincnt must be final before this call, and each call pays again. The sum stops at the int32_t
// limit instead of wrapping; candy refers into the session, so no write-back is needed.
void PlayScreen::PayCandies() {
  SetShown(Img_WinUI, true);
  if (Txt_WinScore) Txt_WinScore->set_text("X " + std::to_string(wincnt));
  int32_t& candy = Session(engine()).GsData.MyCandy;
  candy = sat::Add(candy, wincnt);
  WriteCandy(Txt_Candy);
  SaveValue(engine().store, SaveKey::Candy, candy);
}

void PlayScreen::Fun_BTN_StartGame() {
  if (Phase().Play_Pa != PhaseName::Init) return;
  if (Music_Eft) Music_Eft->stop();
  if (!PayForGame(engine(), Account())) return;
  Fire_inx = 0;
  WriteBallCnt();
  ReStart_Ball();
  SetShown(BTN_StartGame, false);
  SetShown(BTN_FireBall, true);
  GamePaid();
}

void PlayScreen::Fun_BTN_FireBall() {
  if (Phase().Play_Pa != PhaseName::Play) return;
  if (Sound_Eft) Sound_Eft->play_clip(std::string(assets::kSoundFireBall));
  SetShown(Wall_Down, true);
  if (Fire_inx >= BallCount()) return;
  // FirePower goes by reference because a charge of 15 or more gets its bonus added in place. A
  // charge of 10 gives 3 x 10 + 40 = 70, just over the 69 that clears the lane.
  const int power = LaunchPower(FirePower, engine().random);
  if (PinBall* b = BallAt(Fire_inx)) b->Ball_Fire(power);
  NowTimer = engine().time();
  Phase().ChangePA(PhaseName::WaitNext);
  Fire_inx += 1;
}

void PlayScreen::RunPhase() {
  if (RunOwnPhase()) return;
  const float now = engine().time();
  const std::string& pa = Phase().Play_Pa;
  if (pa == PhaseName::Play) {
    Ck_Hold_Cnt();
  } else if (pa == PhaseName::WaitNext) {
    // NowTimer is not restarted, so once the delay has passed WaitNext runs every frame until the
    // phase changes.
    if (now > NowTimer + kWatchDelay) WaitNext();
  } else {
    RunEndPhases(now);
  }
}

bool PlayScreen::RunEndPhases(float now) {
  // pa refers to the live phase string and changes with ChangePA, but the branch is already
  // chosen, so one call takes one step.
  const std::string& pa = Phase().Play_Pa;
  if (pa == PhaseName::CkWin) {
    Ck_Win();
    SetShown(BTN_FireBall, false);
    SetShown(BTN_OK, true);
    SetShown(WaitUI, true);
    NowTimer = now;
    Phase().ChangePA(PhaseName::ShowAds);
  } else if (pa == PhaseName::ShowAds) {
    if (now > NowTimer + kAdDelay) {
      interstitial_.Request(engine(), now);
      Phase().ChangePA(PhaseName::WaitAds);
    }
  } else if (pa == PhaseName::WaitAds) {
    if (interstitial_.WaitOver(engine(), now)) {
      // WaitOver leaves the reports standing; one left here could end the next game's wait before
      // its ad has opened.
      Session(engine()).DirectAdsInfo.IsAdInterstitial_Close = "";
      Session(engine()).MediationAdsInfo.MediationAds_Flow = "";
      SetShown(WaitUI, false);
      Phase().ChangePA(PhaseName::ShowScore);
    }
  } else if (pa == PhaseName::ShowScore) {
    Phase().ChangePA(PhaseName::Over);
    OpenDialog(Account(), ResultDialog());
  } else {
    return false;
  }
  return true;
}

// The look at the board a moment after a launch: the same ball again if it fell back into
// the launcher, the next one once it is on its way, the end check once the last three rest
// behind the wall.
void PlayScreen::WaitNext() {
  const int balls = BallCount();
  PinBall* last = BallAt(Fire_inx - 1);
  const pf::Vec3 p = last ? last->object().position() : pf::Vec3{};
  Ck_Hold_Cnt();
  // Right of the lane wall and low means back in the launcher. With ball 2 just launched, Fire_inx
  // goes from 3 back to 2 and ball 2 is readied again.
  if (last && p.x > pinball::kLaneWallX && p.y < pinball::kFellBackBelowY) {
    Fire_inx -= 1;
    ReadyFireAt(Fire_inx);
    Phase().ChangePA(PhaseName::Play);
    return;
  }
  // After the final launch Fire_inx equals balls, so there is nothing to ready and the phase stays
  // here for the end check.
  if (Fire_inx < balls && last && p.x < pinball::kLaneWallX && p.y < pinball::kLeftLaneBelowY) {
    ReadyFireAt(Fire_inx);
    Phase().ChangePA(PhaseName::Play);
  }
  // With 9 balls these are numbers 6, 7 and 8. BallAt gives nullptr for a missing ball, and then
  // the game does not end. The check comes after the one above, so it overrides a change to Play
  // made there.
  const PinBall *a = BallAt(balls - 3), *b = BallAt(balls - 2), *c = BallAt(balls - 1);
  if (a && b && c && a->IsWallDown >= 1 && b->IsWallDown >= 1 && c->IsWallDown >= 1)
    Phase().ChangePA(PhaseName::CkWin);
  WriteBallCnt();
}

// Fire_inx and the ball label are not reset here; Fun_BTN_StartGame does both once the next game
// is paid for.
void PlayScreen::Fun_BTN_OK() {
  if (Phase().Play_Pa != PhaseName::Over) return;
  FirePower = 0;
  Init_Ball();
  Show_ImgWinCnt(99);
  SetShown(BTN_FireBall, false);
  SetShown(BTN_OK, false);
  SetShown(BTN_StartGame, true);
  Phase().ChangePA(PhaseName::Init);
  Hold_Cnt = 0;
  SetShown(Img_WinUI, false);
}

void PlayScreen::BTN_SoundOff() { SwitchSound(engine(), IsSoundOff, MyBTN_SoundOff, Sound_Tx); }

void PlayScreen::Fun_BTN_Exit() {
  const size_t balls = std::min(Ball.size(), static_cast<size_t>(BallCount()));
  LeaveForLobby(object(), std::span<pf::ObjectRef>(Ball.data(), balls));
}

}  // namespace play
