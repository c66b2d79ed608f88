#pragma once
// The floor both game screens stand on: the charge and the gauge, paying and the refusal,
// the phases from a launch to the result, the interstitial between games, the credit for a
// watched video, the sound switch and the way back to the lobby. Each game derives from
// this and keeps its own table, texts, music, ball type and count, and any extra phases;
// the members carry the names both games give them.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/data/phase_board.h"
#include "game/data/status_names.h"
#include "game/play/interstitial_turn.h"
#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/object_ref.h"

namespace pf {
class AudioSource;
class Label;
class Texture;
class TextureImage;
}  // namespace pf
class Cs_MsgTip;
class PinBall;
struct DialogText;

namespace play {

struct AccountRefs;
struct PowerGauge;

// A game's tunes: one drawn from start_first..start_last when the screen starts, one from
// win_first..win_last after each game, and the clip path of tune n.
struct GameMusic {
  int start_first, start_last;
  int win_first, win_last;
  std::string (*path)(int n);
};

class PlayScreen : public pf::Component {
 public:
  // After a launch the ball gets this long before the board is looked at.
  static constexpr float kWatchDelay = 1.0f;
  // The win panel stands this long before the interstitial is asked for.
  static constexpr float kAdDelay = 1.2f;
  // No interstitial that has not opened this long after it was asked for will come.
  static constexpr float kAdOpenSeconds = InterstitialTurn::kOpenSeconds;
  // Gravity while the fresh balls roll back to the launcher.
  static constexpr pf::Vec3 kRollBackGravity{0, -110, 0};

  explicit PlayScreen(const GameMusic& music);
  ~PlayScreen() override;

  // This game's phase board, shared with its balls through the run's session.
  virtual PhaseBoard& Phase() const = 0;

  // ---- Set by the screen template ----
  std::vector<pf::ObjectRef> Ball;  // index = ball number
  std::string BallSource;           // template path of the game's ball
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
  bool IsPowerAdd = false;
  pf::ObjectRef BTN_StartGame;
  pf::ObjectRef BTN_FireBall;
  pf::ObjectRef BTN_OK;
  std::vector<pf::ObjectRef> Img_WinCnt;
  pf::ObjectRef Img_WinUI;
  pf::ObjectRef Tip;
  Cs_MsgTip* Cs_Tip = nullptr;
  pf::ObjectRef WaitUI;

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
  // A press of the fire button now would launch a ball (its look says so).
  bool FireReady() const { return Phase().Play_Pa == PhaseName::Play && Fire_inx < BallCount(); }
  float Power() const { return FirePower; }
  bool SoundOff() const { return IsSoundOff; }
  // Paid for and not yet won: leaving now loses the credit paid.
  bool GameUnderway() const;
  const std::shared_ptr<pf::Texture>& GaugeTexture() const { return ShowPowerTexture; }
  // The ball numbered `i` while it is on the board; nullptr otherwise.
  virtual PinBall* BallAt(int i) const = 0;

 protected:
  // ---- What each game decides ----
  virtual int BallCount() const = 0;
  // Keeps the game's ball component of the fresh object `ball` (nullptr: none) as ball `i`.
  virtual void TakeBall(int i, pf::Object* ball) = 0;
  virtual void ReSetBallAt(int i) = 0;
  virtual void ReadyFireAt(int i) = 0;
  virtual void Init_Ball() = 0;
  virtual int32_t Ck_Hold_Cnt() = 0;
  virtual void Ck_Win() = 0;
  // The closing message of a game.
  virtual DialogText ResultDialog() const = 0;
  // After the game is paid for and the balls roll back.
  virtual void GamePaid() {}
  // Runs the phases only this game has; true when the phase was one of them.
  virtual bool RunOwnPhase() { return false; }

  // ---- Steps both games share ----
  // A fresh ball `i` in the start row at `at`, in place of the one before.
  void ReplaceBall(int i, pf::Vec3 at);
  void ReStart_Ball();
  void ShowPower();
  void Show_ImgWinCnt(int inx);
  void WriteBallCnt();
  void PlayMusic(int n);
  // A tune drawn from the game's after-game tunes.
  void PlayWinMusic();
  // Adds the candies won, shows them on the win panel and saves them.
  void PayCandies();

  pf::AudioSource* Sound_Eft = nullptr;
  pf::AudioSource* Music_Eft = nullptr;
  std::shared_ptr<pf::Texture> ShowPowerTexture;
  int32_t Fire_inx = 0;
  float FirePower = 0;
  int32_t Hold_Cnt = 0;
  int32_t ShowAD_cnt = 0;
  bool IsSoundOff = false;
  int32_t wincnt = 0;
  int32_t holdcnt = 0;
  float NowTimer = 0;

 private:
  AccountRefs Account() const;
  PowerGauge Gauge() const;
  void RunPhase();
  // "PA_CkWin" through "PA_ShowScore"; false when the phase is none of these.
  bool RunEndPhases(float now);
  void WaitNext();

  GameMusic music_;
  mutable int GaugeRows = 0;  // rows of ShowPowerTexture drawn full
  InterstitialTurn interstitial_;
};

// A game's own ball type and count on the shared floor: JS_Ball[i] is the ball component
// of Ball[i].
template <class BallT, int kBallCount>
class PlayScreenOf : public PlayScreen {
 public:
  static constexpr int kBalls = kBallCount;

  std::array<BallT*, kBallCount> JS_Ball{};

  BallT* BallAt(int i) const override {
    const auto n = static_cast<size_t>(i);
    if (i < 0 || i >= kBallCount || n >= Ball.size() || !Ball[n]) return nullptr;
    return JS_Ball[n];
  }

 protected:
  using PlayScreen::PlayScreen;

  int BallCount() const override { return kBallCount; }
  void TakeBall(int i, pf::Object* ball) override {
    JS_Ball[static_cast<size_t>(i)] = ball ? ball->template get<BallT>() : nullptr;
  }
  void ReSetBallAt(int i) override {
    if (BallT* b = BallAt(i)) b->ReSetBall(i);
  }
  void ReadyFireAt(int i) override {
    if (BallT* b = BallAt(i)) b->ReadyFire();
  }
};

}  // namespace play
