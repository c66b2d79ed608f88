#pragma once
// The score game's screen component, over its own phase board. On the floor both games
// share it plays ten score balls, scores holes 1 to 10 by the template's hole scores, pays
// candies by score band from the template's table, keeps the hi score, and between games
// flips the score display between the hi score and the last score.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/game_session.h"
#include "game/play/play_screen.h"
#include "game/score/cs_score_ball.h"
#include "game/score/score_board_layout.h"

class Cs_PlayScoreBall final : public play::PlayScreenOf<Cs_ScoreBall, score_board::kBalls> {
 public:
  static constexpr int kBandWidth = 50;
  // How long each of the hi score and the last score stays up between games.
  static constexpr float kFlipSeconds = 0.5f;

  Cs_PlayScoreBall();

  PhaseBoard& Phase() const override { return Session(engine()).ScorePhase; }

  // ---- Set by the screen template (Ball needs at least kBalls slots) ----
  pf::Label* Txt_Score = nullptr;
  std::vector<pf::Label*> Txt_CandyList;  // CandyNum[0..5]
  std::vector<int32_t> HoldScore;         // element i scores hole i + 1; 0..9 are used
  std::vector<pf::Label*> Txt_Hold;
  pf::Label* Txt_HiScore_Hi = nullptr;     // shown only with the hi score
  pf::Label* Txt_HiScore_Score = nullptr;  // shown with every score
  std::vector<int32_t> CandyNum;           // candies by score band

  void on_start() override;

  int32_t Score() const { return MyWinScore; }
  int32_t CandiesWon() const { return wincnt; }

 protected:
  void Init_Ball() override;
  int32_t Ck_Hold_Cnt() override;
  void Ck_Win() override;
  DialogText ResultDialog() const override;
  void GamePaid() override;
  bool RunOwnPhase() override;

 private:
  void Ini_HoldNum();
  void Ini_CandyNum();
  void Show_HiScore();
  int32_t CandiesForScore(int32_t score) const;

  int32_t MyWinScore = 0;
  int32_t Ball_Cnt = kBalls;
};
