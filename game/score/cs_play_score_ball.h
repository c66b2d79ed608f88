#pragma once
// The score game's screen component and its phase board, separate from the candy board. It
// plays like the candy game with ten balls, scores holes 1 to 10 by the template's hole
// scores, pays candies by score band from the template's table, keeps the hi score, and
// between games flips the score display between the hi score and the last score.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/data/game_session.h"
#include "game/play/interstitial_turn.h"
#include "game/score/score_board_layout.h"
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
class Cs_ScoreBall;
class Cs_MsgTip;

class Cs_PlayScoreBall : public pf::Component {
 public:
  static constexpr int kBalls = score_board::kBalls;
  static constexpr int kBandWidth = 50;
  // How long each of the hi score and the last score stays up between games.
  static constexpr float kFlipSeconds = 0.5f;

  Cs_PlayScoreBall();

  // This game's phase board, shared with its balls through the run's session.
  PhaseBoard& Phase() const { return Session(engine()).ScorePhase; }

  // ---- Set by the screen template ----
  std::vector<pf::ObjectRef> Ball;  // at least kBalls slots
  std::string BallSource;           // template path of the score ball
  std::array<Cs_ScoreBall*, kBalls> JS_Ball{};
  pf::Label* Txt_Credit = nullptr;
  pf::Label* Txt_Candy = nullptr;
  pf::Label* Txt_WinScore = nullptr;
  pf::Label* Txt_BallCnt = nullptr;
  pf::Label* Txt_Score = nullptr;
  std::vector<pf::Label*> Txt_CandyList;  // CandyNum[0..5]
  std::array<std::string, 2> Sound_Tx;    // sound on, sound off pictures
  pf::ObjectRef MyBTN_SoundOff;
  pf::ObjectRef LaBart;
  bool IsCanGo = false;
  pf::ObjectRef Wall_Down;
  std::array<std::shared_ptr<pf::Texture>, 2> PinBall_Power_Tx;  // empty, full gauge
  pf::TextureImage* PinBall_Power = nullptr;
  bool IsPowerAdd = false;
  pf::ObjectRef BTN_StartGame;
  pf::ObjectRef BTN_FireBall;
  pf::ObjectRef BTN_OK;
  std::vector<pf::ObjectRef> Img_WinCnt;  // index = score / 50
  pf::ObjectRef Img_WinUI;
  pf::ObjectRef Tip;
  Cs_MsgTip* Cs_Tip = nullptr;
  std::vector<int32_t> HoldScore;  // element i scores hole i + 1; 0..9 are used
  std::vector<pf::Label*> Txt_Hold;
  pf::Label* Txt_HiScore_Hi = nullptr;     // shown only with the hi score
  pf::Label* Txt_HiScore_Score = nullptr;  // shown with every score
  pf::ObjectRef WaitUI;
  std::vector<int32_t> CandyNum;  // candies by score band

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

  // Read-only views for the screen's observers (tests, the scenario driver's state line).
  int FireIndex() const { return Fire_inx; }
  float Power() const { return FirePower; }
  int32_t Score() const { return MyWinScore; }
  int32_t CandiesWon() const { return wincnt; }
  bool SoundOff() const { return IsSoundOff; }
  Cs_ScoreBall* BallAt(int i) const;

 private:
  // The phase steps both games share run on these members.
  friend struct play::PhaseSteps;

  void Init_Ball();
  void ReStart_Ball();
  void Ini_HoldNum();
  void Ini_CandyNum();
  void Show_HiScore();
  void Show_ImgWinCnt(int inx);
  int32_t Ck_Hold_Cnt();
  void Ck_Win();
  int32_t CandiesForScore(int32_t score) const;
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
  int32_t MyWinScore = 0;
  int32_t ShowAD_cnt = 0;
  bool IsSoundOff = false;
  int32_t wincnt = 0;
  int32_t holdcnt = 0;
  float NowTimer = 0;
  int32_t Ball_Cnt = kBalls;
  play::InterstitialTurn interstitial_;
};
