#pragma once
// The candy screen in the game-screen fixture.
#include <string_view>

#include "game/candy/candy_screen.h"
#include "game/candy/cs_ball03.h"
#include "game/candy/cs_play_candy_ball.h"
#include "support/game_screen_fixture.h"

namespace cptest {

struct CandyScreen {
  using Controller = Cs_PlayCandyBall;
  static constexpr std::string_view kName = "candy";
  static constexpr float kPlaySeconds = 400;
};

using CandyGameTest = GameScreenTest<CandyScreen>;

}  // namespace cptest
