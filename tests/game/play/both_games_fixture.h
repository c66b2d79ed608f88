#pragma once
// Either game screen on the exact clock, for the rules both controllers share: a typed test
// over this fixture runs once per game.
#include <gtest/gtest.h>

#include <string>

#include "game/candy/candy_game_fixture.h"
#include "game/score/score_game_fixture.h"

namespace cptest {

template <class Screen>
class BothGamesTest : public GameScreenTest<Screen> {
 protected:
  BothGamesTest() { this->UseExactClock(); }
};

using BothGames = ::testing::Types<CandyScreen, ScoreScreen>;

struct GameName {
  template <class Screen>
  static std::string GetName(int) {
    return std::string(games::Find(Screen::kName)->root);
  }
};

}  // namespace cptest
