#pragma once
// The candy game's screen component. On the floor both games share it plays sixteen candy
// balls, counts the filled holes and pays candies from its fixed payout table, over the
// candy phase board; the candy balls write the hole tally and ball 0 makes the "PA_Play"
// change of a new game.
#include <array>
#include <cstdint>
#include <string>

#include "game/candy/candy_board_layout.h"
#include "game/candy/cs_ball03.h"
#include "game/data/game_session.h"
#include "game/play/play_screen.h"

class Cs_PlayCandyBall final : public play::PlayScreenOf<Cs_Ball03, candy_board::kBalls> {
 public:
  Cs_PlayCandyBall();

  PhaseBoard& Phase() const override { return Session(engine()).CandyPhase; }
  // Candies for n filled holes at [n - 1].
  const std::array<int32_t, kBalls>& Payout() const { return CandyNum; }

 protected:
  void Init_Ball() override;
  int32_t Ck_Hold_Cnt() override;
  void Ck_Win() override;
  DialogText ResultDialog() const override;

 private:
  std::array<int32_t, kBalls> CandyNum{};
};
