/*
 * Scores a game by filled holes and looks the payout up in a fixed table. Ck_Win stores the count
 * and the candies in holdcnt and wincnt, which ResultDialog reads, so it has to run first.
 */
#include "game/candy/cs_play_candy_ball.h"

#include <string>

#include "game/assets/asset_list.h"
#include "game/candy/candy_assets.h"
#include "game/screens/game_texts.h"
#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"

namespace {

// Entry n - 1 pays for n filled holes: 1 or 2 pay nothing, 9 pay 1.
constexpr std::array<int32_t, Cs_PlayCandyBall::kBalls> kPayout = {0,  0,  200, 100, 50, 30, 10,  5,
                                                                   1,  1,  5,   10,  30, 50, 100, 200};

// "MUSIC02".."MUSIC07" at start-up, "MUSIC09".."MUSIC014" after a game.
constexpr play::GameMusic kMusic{2, 7, 9, 14, candy_assets::music_path};

}  // namespace

Cs_PlayCandyBall::Cs_PlayCandyBall() : PlayScreenOf(kMusic) {
  Ball.resize(kBalls);
  CandyNum = kPayout;
}

void Cs_PlayCandyBall::Init_Ball() {
  for (int i = 0; i < kBalls; ++i) ReplaceBall(i, candy_board::StartSpot(i));
}

int32_t Cs_PlayCandyBall::Ck_Hold_Cnt() {
  int32_t count = 0;
  // A hole counts once, however high its tally.
  for (int32_t n : Phase().Hold_Sw)
    if (n > 0) ++count;
  // Five holes show badge 2; below three, 99 lies past the fourteen badges.
  Show_ImgWinCnt(count >= 3 ? count - 3 : 99);
  return count;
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
  PayCandies();
  PlayWinMusic();
}

DialogText Cs_PlayCandyBall::ResultDialog() const {
  return CandyResultDialog(Session(engine()).GsData.LanguageMode, holdcnt, wincnt);
}
