/*
 * Pays a video reward into the session's coins.
 */
#include "game/data/video_reward.h"

#include "game/data/game_session.h"
#include "game/data/saturating.h"
#include "game/data/saved_value.h"

int32_t GrantVideoReward(pf::Engine& engine, const std::function<void(int32_t credit)>& notice) {
  int32_t& coins = Session(engine).GsData.MyCoins;
  // Changes the session itself through the reference, so 1000 becomes 1500 before saving and
  // notice.
  coins = sat::Add(coins, Credits::VideoReward);
  SaveValue(engine.store, SaveKey::Credit, coins);
  if (notice) notice(coins);
  return coins;
}
