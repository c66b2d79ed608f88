#pragma once
// The credit of one watched rewarded video, the same wherever it is watched from.
#include <cstdint>
#include <functional>

namespace pf {
struct Engine;
}

// Adds Credits::VideoReward to GsData.MyCoins (stopping at the top), saves the credit and
// hands the new credit to `notice`, the caller's own way of telling the player. Returns the
// new credit.
int32_t GrantVideoReward(pf::Engine& engine, const std::function<void(int32_t credit)>& notice);
