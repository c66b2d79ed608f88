#pragma once
// The candy game's screen component and its phase board. It owns the sixteen balls, the
// charge-and-launch input, the phase machine, the payout, the interstitial between games,
// the credit for a watched video, the sound switch and the way back to the lobby. The
// candy balls write the hole tally and ball 0 makes the "PA_Play" change of a new game.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/candy/candy_board_layout.h"
#include "game/data/game_session.h"
#include "game/play/interstitial_turn.h"
#include "platform/scene/component.h"
#include "platform/scene/object_ref.h"

namespace pf {
class AudioSource;
class Label;
class Texture;
class TextureImage;
}  // namespace pf
namespace play {
struct AccountRefs;
struct PowerGauge;
struct PhaseSteps;
}  // namespace play
class Cs_Ball03;
class Cs_MsgTip;

class Cs_PlayCandyBall : public pf::Component {
 public:
  static constexpr int kBalls = candy_board::kBalls;
  // No interstitial that has not opened this long after it was asked for will come.
  static constexpr float kAdOpenSeconds = play::InterstitialTurn::kOpenSeconds;

  Cs_PlayCandyBall();

  // This game's phase board, shared with its balls through the run's session.
  PhaseBoard& Phase() const { return Session(engine()).CandyPhase; }

  // ---- Set by the screen template ----
  std::array<pf::ObjectRef, kBalls> Ball{};
  std::string BallSource;  // template path of the candy ball
  std::array<Cs_Ball03*, kBalls> JS_Ball{};
  pf::Label* Txt_Credit = nullptr;
  pf::Label* Txt_Candy = nullptr;
  pf::Label* Txt_WinScore = nullptr;
  pf::Label* Txt_BallCnt = nullptr;
  std::array<std::string, 2> Sound_Tx;  // sound on, sound off pictures
  pf::ObjectRef MyBTN_SoundOff;
  pf::ObjectRef LaBart;
  bool IsCanGo = false;
  pf::ObjectRef Wall_Down;
  std::array<std::shared_ptr<pf::Texture>, 2> PinBall_Power_Tx;  // empty, full gauge
  pf::TextureImage* PinBall_Power = nullptr;
  pf::ObjectRef BTN_StartGame;
  pf::ObjectRef BTN_FireBall;
  pf::ObjectRef BTN_OK;
  std::vector<pf::ObjectRef> Img_WinCnt;  // index = filled holes - 3
  pf::ObjectRef Img_WinUI;
  pf::ObjectRef Tip;
  Cs_MsgTip* Cs_Tip = nullptr;
  pf::ObjectRef WaitUI;
  bool IsPowerAdd = false;

  // ---- Button handlers ----
  void Fun_BTN_StartGame();
  void Fun_BTN_FireBall();
  void Fun_BTN_OK();
  void Fun_BTN_Exit();
  void BTN_SoundOff();

  bool DelayTime_Chk(float _time) const;
  void DelayTime_Zero();

  void on_start() override;
  void on_update(float frame_seconds) override;

  // Read-only views for the screen's observers (the scenario driver's state line).
  int FireIndex() const { return Fire_inx; }
  // Candies for n filled holes at [n - 1].
  const std::array<int32_t, kBalls>& Payout() const { return CandyNum; }
  float Power() const { return FirePower; }
  bool SoundOff() const { return IsSoundOff; }
  const std::shared_ptr<pf::Texture>& GaugeTexture() const { return ShowPowerTexture; }
  Cs_Ball03* BallAt(int i) const;

 private:
  // The phase steps both games share run on these members.
  friend struct play::PhaseSteps;

  void Init_Ball();
  void ReStart_Ball();
  void ShowPower();
  void Show_ImgWinCnt(int inx);
  int32_t Ck_Hold_Cnt();
  void Ck_Win();
  void RunPhase();
  void WaitNext();
  void WriteBallCnt();
  void PlayMusic(int n);
  play::AccountRefs Account() const;
  play::PowerGauge Gauge() const;

  pf::AudioSource* Sound_Eft = nullptr;
  pf::AudioSource* Music_Eft = nullptr;
  std::shared_ptr<pf::Texture> ShowPowerTexture;
  mutable int GaugeRows = 0;  // rows of ShowPowerTexture drawn full
  int32_t Fire_inx = 0;
  float FirePower = 0;
  int32_t Hold_Cnt = 0;
  int32_t ShowAD_cnt = 0;
  bool IsSoundOff = false;
  std::array<int32_t, kBalls> CandyNum{};
  int32_t wincnt = 0;
  int32_t holdcnt = 0;
  float NowTimer = 0;
  play::InterstitialTurn interstitial_;
};
