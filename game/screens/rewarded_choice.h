#pragma once
// Which network serves a rewarded video, shared by the message dialog and the lobby: with
// both ready they take turns by `turn` (0 the mediation network, 1 the direct one) and the
// turn passes; with one ready it serves and the turn stays.
#include <cstdint>

namespace pf {
struct Engine;
}

enum class RewardedSource { Mediation, Direct, None };

// Asks the chosen network to show its rewarded video; None when neither has one.
RewardedSource ShowRewardedOnTurn(pf::Engine& engine, int32_t& turn);
// The mediation network reports a rewarded video loaded.
bool MediationRewardedLoaded(pf::Engine& engine);
