#include "game/candy/cs_play_candy_ball.h"

#include <string>

#include "game/ads/ads.h"
#include "game/ads/mediation_ads.h"
#include "game/assets/asset_list.h"
#include "game/candy/cs_ball03.h"
#include "game/data/g_data.h"
#include "game/screens/cs_msg_tip.h"
#include "game/screens/game_texts.h"
#include "game/screens/screen_change.h"
#include "game/ui/my_ui_button.h"
#include "game/ui/ui_button_down.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/store/preference_store.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/texture.h"

namespace {

constexpr std::array<int32_t, Cs_PlayCandyBall::kBalls> kPayout = {0,  0,  200, 100, 50, 30, 10,  5,
                                                                   1,  1,  5,   10,  30, 50, 100, 200};
constexpr pf::Vec3 kRollBackGravity{0, -110, 0};
constexpr float kWatchDelay = 1.0f;
constexpr float kAdDelay = 1.2f;
constexpr float kChargePerSecond = 20;
constexpr float kBonusFrom = 15;

void SetShown(const pf::ObjectRef& ref, bool shown) {
  if (pf::Object* o = ref.get()) o->set_shown(shown);
}

}  // namespace

Cs_PlayCandyBall::Cs_PlayCandyBall() { CandyNum = kPayout; }

Cs_Ball03* Cs_PlayCandyBall::BallAt(int i) const {
  if (i < 0 || i >= kBalls || !Ball[static_cast<size_t>(i)]) return nullptr;
  return JS_Ball[static_cast<size_t>(i)];
}

bool Cs_PlayCandyBall::DelayTime_Chk(float _time) const { return engine().time() > NowTimer + _time; }
void Cs_PlayCandyBall::DelayTime_Zero() { NowTimer = engine().time(); }

void Cs_PlayCandyBall::on_start() {
  Sound_Eft = &object().add<pf::AudioSource>();
  Sound_Eft->set_falloff(pf::DistanceFalloff::Linear);
  Music_Eft = &object().add<pf::AudioSource>();
  Music_Eft->set_falloff(pf::DistanceFalloff::Linear);
  PlayMusic(engine().random->range(2, 8));
  FirePower = 0;
  Init_Ball();
  ShowPowerTexture = std::make_shared<pf::Texture>(kGaugeWidth, kGaugeHeight);
  SetShown(BTN_FireBall, false);
  SetShown(BTN_OK, false);
  ChangePA("PA_Init");
  Hold_Cnt = 0;
  Show_ImgWinCnt(99);
  WriteCredit();
  WriteCandy();
  SetShown(Img_WinUI, false);
  WriteBallCnt();
}

void Cs_PlayCandyBall::Init_Ball() {
  pf::Scene& scene = object().scene();
  for (int i = 0; i < kBalls; ++i) {
    const auto n = static_cast<size_t>(i);
    if (pf::Object* old = Ball[n].get()) {
      // Out of physics at once: the fresh ball in the start row must not meet it.
      old->set_shown(false);
      scene.destroy(*old);
    }
    Ball[n] = engine().spawn(BallSource, {80 + 29.01f * static_cast<float>(i), 338, 4});
    JS_Ball[n] = nullptr;
    if (pf::Object* b = Ball[n].get()) {
      b->set_name("Ball_" + std::to_string(i));
      JS_Ball[n] = b->get<Cs_Ball03>();
    }
    Hold_Sw[n] = 0;
  }
}

void Cs_PlayCandyBall::ReStart_Ball() {
  engine().physics->set_gravity(kRollBackGravity);
  SetShown(Wall_Down, false);
  for (int i = 0; i < kBalls; ++i)
    if (Cs_Ball03* b = BallAt(i)) b->ReSetBall(i);
}

void Cs_PlayCandyBall::Fun_BTN_StartGame() {
  if (Play_Pa != "PA_Init") return;
  if (Music_Eft) Music_Eft->stop();
  if (GsData::MyCoins <= kGameCost) {
    ShowTip();
    if (Cs_Tip && Ads::MyMediationAds && Ads::MyMediationAds->_isRewardedAdLoaded) {
      const DialogText t = RefusedStartDialog(GsData::LanguageMode);
      Cs_Tip->SetText(t.ShowWord, t._NO, t._GO, t._OK, t.go_Mode);
    }
    return;
  }
  GsData::MyCoins -= kGameCost;
  SaveInt(SaveKey::Credit, GsData::MyCoins);
  WriteCredit();
  Fire_inx = 0;
  WriteBallCnt();
  ReStart_Ball();
  SetShown(BTN_StartGame, false);
  SetShown(BTN_FireBall, true);
}

void Cs_PlayCandyBall::Charge() {
  const int32_t code = UIButtonDown::FireBall;
  if (code == 1 || IsPowerAdd) {
    if (!IsPowerAdd) {
      if (ShowPowerTexture && PinBall_Power_Tx[0]) {
        ShowPowerTexture->set_pixels(0, 0, kGaugeWidth, kGaugeHeight,
                                     PinBall_Power_Tx[0]->get_pixels(0, 0, kGaugeWidth, kGaugeHeight));
        ShowPowerTexture->apply();
      }
      IsPowerAdd = true;
    }
    FirePower += kChargePerSecond * engine().frame_time();
    if (FirePower > kMaxPower)
      FirePower = kMaxPower;
    else
      ShowPower();
  }
  if (code == 2 || code == 3) {
    IsPowerAdd = false;
    UIButtonDown::FireBall = 0;
    FirePower = 0;
  }
}

void Cs_PlayCandyBall::ShowPower() {
  if (!ShowPowerTexture) return;
  const int h = static_cast<int>(FirePower * kGaugeHeight / kMaxPower);
  if (PinBall_Power_Tx[1])
    for (int x = 0; x < kGaugeWidth; ++x)
      for (int y = 0; y < h; ++y) ShowPowerTexture->set_pixel(x, y, PinBall_Power_Tx[1]->get_pixel(x, y));
  ShowPowerTexture->apply();
  if (PinBall_Power) PinBall_Power->set_texture(ShowPowerTexture);
}

void Cs_PlayCandyBall::Fun_BTN_FireBall() {
  if (Play_Pa != "PA_Play") return;
  if (Sound_Eft) Sound_Eft->play_clip(std::string(assets::kSoundFireBall));
  SetShown(Wall_Down, true);
  if (Fire_inx > 15) return;
  if (FirePower >= kBonusFrom) FirePower += static_cast<float>(engine().random->range(0, 20));
  if (Cs_Ball03* b = BallAt(Fire_inx)) b->Ball_Fire(static_cast<int>(3 * FirePower + 40));
  NowTimer = engine().time();
  ChangePA("PA_WaitNext");
  Fire_inx += 1;
}

void Cs_PlayCandyBall::on_update(float /*frame_seconds*/) {
  Charge();
  RunPhase();
  CheckVideoReward();
}

void Cs_PlayCandyBall::RunPhase() {
  const float now = engine().time();
  if (Play_Pa == "PA_Play") {
    Ck_Hold_Cnt();
  } else if (Play_Pa == "PA_WaitNext") {
    if (now > NowTimer + kWatchDelay) WaitNext();
  } else if (Play_Pa == "PA_CkWin") {
    Ck_Win();
    SetShown(BTN_FireBall, false);
    SetShown(BTN_OK, true);
    SetShown(WaitUI, true);
    NowTimer = now;
    ChangePA("PA_ShowAds");
  } else if (Play_Pa == "PA_ShowAds") {
    if (now > NowTimer + kAdDelay) {
      RequestInterstitial();
      ChangePA("PA_WaitAds");
    }
  } else if (Play_Pa == "PA_WaitAds") {
    if (AdWaitOver()) {
      DirectAdsInfo::IsAdInterstitial_Close = "";
      MediationAdsInfo::MediationAds_Flow = "";
      SetShown(WaitUI, false);
      ChangePA("PA_ShowScore");
    }
  } else if (Play_Pa == "PA_ShowScore") {
    ChangePA("PA_Over");
    ShowTip();
    if (Cs_Tip) {
      const DialogText t = CandyResultDialog(GsData::LanguageMode, holdcnt, wincnt);
      Cs_Tip->SetText(t.ShowWord, t._NO, t._GO, t._OK, t.go_Mode);
    }
  }
}

void Cs_PlayCandyBall::WaitNext() {
  Cs_Ball03* last = BallAt(Fire_inx - 1);
  const pf::Vec3 p = last ? last->object().position() : pf::Vec3{};
  Ck_Hold_Cnt();
  if (last && p.x > 540 && p.y < 248) {
    // It fell back into the launcher: the same ball again.
    Fire_inx -= 1;
    last->ReadyFire();
    ChangePA("PA_Play");
    return;
  }
  if (Fire_inx <= 15 && last && p.x < 540 && p.y < 610) {
    if (Cs_Ball03* next = BallAt(Fire_inx)) next->ReadyFire();
    ChangePA("PA_Play");
  }
  const Cs_Ball03 *b13 = BallAt(13), *b14 = BallAt(14), *b15 = BallAt(15);
  if (b13 && b14 && b15 && b13->IsWallDown >= 1 && b14->IsWallDown >= 1 && b15->IsWallDown >= 1)
    ChangePA("PA_CkWin");
  WriteBallCnt();
}

int32_t Cs_PlayCandyBall::Ck_Hold_Cnt() {
  int32_t count = 0;
  for (int32_t n : Hold_Sw)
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
  GsData::MyCandy += wincnt;
  WriteCandy();
  SaveInt(SaveKey::Candy, GsData::MyCandy);
  PlayMusic(engine().random->range(9, 15));
}

void Cs_PlayCandyBall::RequestInterstitial() {
  MediationAds* mediation = Ads::MyMediationAds;
  const bool mediation_ready = mediation && mediation->_isInterstitialAdLoaded;
  const bool direct_ready = DirectAdsInfo::IsAdInterstitial == "Yes";
  ad_asked_ = AdAsked::Nothing;
  if (mediation_ready && GsData::Ads_mode == 0) {
    mediation->ShowAd();
    GsData::Ads_mode = 1;
    ad_asked_ = AdAsked::Mediation;
  } else if (direct_ready && GsData::Ads_mode == 1) {
    DirectAdsInfo::IsAdInterstitial = "Show";
    GsData::Ads_mode = 0;
    ad_asked_ = AdAsked::Direct;
  } else if (direct_ready) {
    DirectAdsInfo::IsAdInterstitial = "Show";
    ad_asked_ = AdAsked::Direct;
  } else if (mediation_ready) {
    mediation->ShowAd();
    ad_asked_ = AdAsked::Mediation;
  }
  ad_asked_at_ = engine().time();
  ad_opened_ = false;
}

// The wait ends on a close or failure report. It also ends when nothing was asked for, or
// when what was asked for has not opened within kAdOpenSeconds (it could not be shown, and
// no report will come); an ad that has opened is waited for as long as it stays open.
bool Cs_PlayCandyBall::AdWaitOver() {
  const std::string& flow = MediationAdsInfo::MediationAds_Flow;
  if (flow == "Interstitial_ShowOk" || flow == "Interstitial_ShowError" ||
      DirectAdsInfo::IsAdInterstitial_Close == "Closed")
    return true;
  if (ad_asked_ == AdAsked::Nothing) {
    pf::log_info("no interstitial to wait for");
    return true;
  }
  if (flow == "Interstitial_ShowIng" || DirectAdsInfo::IsAdInterstitial == "Opened") ad_opened_ = true;
  if (!ad_opened_ && engine().time() > ad_asked_at_ + kAdOpenSeconds) {
    pf::log_warning("the interstitial did not open; going on to the result");
    return true;
  }
  return false;
}

void Cs_PlayCandyBall::CheckVideoReward() {
  if (MediationAdsInfo::MediationAds_Flow == "Rewarded_ShowOk") {
    MediationAdsInfo::MediationAds_Flow = "";
    GrantVideo();
  }
  if (DirectAdsInfo::IsVideoShowed == "Show_Ok") {
    DirectAdsInfo::IsVideoShowed = "";
    GrantVideo();
  }
}

void Cs_PlayCandyBall::GrantVideo() {
  GsData::MyCoins += kVideoReward;
  // The bare number until the next screen or game start writes the usual form.
  if (Txt_Credit) Txt_Credit->set_text(std::to_string(GsData::MyCoins));
  SaveInt(SaveKey::Credit, GsData::MyCoins);
  ShowTip();
  if (Cs_Tip) {
    const DialogText t = VideoRewardDialog(GsData::LanguageMode);
    Cs_Tip->SetText(t.ShowWord, t._NO, t._GO, t._OK, t.go_Mode);
  }
}

void Cs_PlayCandyBall::Fun_BTN_OK() {
  if (Play_Pa != "PA_Over") return;
  FirePower = 0;
  Init_Ball();
  Show_ImgWinCnt(99);
  SetShown(BTN_FireBall, false);
  SetShown(BTN_OK, false);
  SetShown(BTN_StartGame, true);
  ChangePA("PA_Init");
  Hold_Cnt = 0;
  SetShown(Img_WinUI, false);
}

void Cs_PlayCandyBall::BTN_SoundOff() {
  pf::log_info("Hit Down BTN_SoundOff");
  IsSoundOff = !IsSoundOff;
  if (pf::Object* button = MyBTN_SoundOff.get())
    if (auto* image = button->get<pf::Image>()) image->set_sprite(Sound_Tx[IsSoundOff ? 1 : 0]);
  if (pf::AudioSystem* audio = engine().audio) {
    if (IsSoundOff)
      audio->pause_all();
    else
      audio->resume_all();
  }
}

void Cs_PlayCandyBall::Fun_BTN_Exit() {
  if (!CanBuildScreen(engine(), kLobbyTemplate)) return;
  // A press of the fire button dies with the screen; the next game must not inherit it.
  UIButtonDown::FireBall = 0;
  MyUIButton::pointerDown = false;
  for (pf::ObjectRef& ball : Ball)
    if (pf::Object* o = ball.get()) {
      o->set_shown(false);
      object().scene().destroy(*o);
    }
  ChangeScreen(object(), kLobbyTemplate);
}

void Cs_PlayCandyBall::ShowTip() { SetShown(Tip, true); }

void Cs_PlayCandyBall::WriteCredit() {
  if (Txt_Credit) Txt_Credit->set_text(CreditText(GsData::MyCoins));
}
void Cs_PlayCandyBall::WriteCandy() {
  if (Txt_Candy) Txt_Candy->set_text(":" + std::to_string(GsData::MyCandy));
}
void Cs_PlayCandyBall::WriteBallCnt() {
  if (Txt_BallCnt) Txt_BallCnt->set_text("Ball:" + std::to_string(kBalls - Fire_inx));
}

void Cs_PlayCandyBall::PlayMusic(int n) {
  if (Music_Eft) Music_Eft->play_clip(assets::music_path(n));
}

void Cs_PlayCandyBall::SaveInt(std::string_view key, int32_t value) {
  pf::PreferenceStore* store = engine().store;
  if (!store) return;
  store->set_int(key, value);
  if (!store->flush()) pf::log_error("could not save " + std::string(key));
}
