#pragma once
// The score screen in the game-screen fixture, and which band badges it shows.
#include <string>
#include <string_view>
#include <vector>

#include "game/score/cs_play_score_ball.h"
#include "game/score/cs_score_ball.h"
#include "game/score/score_screen.h"
#include "support/game_screen_fixture.h"

namespace cptest {

struct ScoreScreen {
  using Controller = Cs_PlayScoreBall;
  static constexpr std::string_view kName = "score";
  static constexpr float kPlaySeconds = 300;
};

class ScoreGameTest : public GameScreenTest<ScoreScreen> {
 protected:
  // The band badges that are shown.
  std::vector<int> LitBands() {
    std::vector<int> lit;
    for (int b = 0; b <= 20; ++b)
      if (Shown("Img_WinCnt_" + std::to_string(b))) lit.push_back(b);
    return lit;
  }
};

}  // namespace cptest
