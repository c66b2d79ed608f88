#pragma once
// Credit and saves as both games keep them: paying for a game, the credit for a watched
// rewarded video, the labels that show them, and the message dialog they open.
#include <cstdint>

#include "game/data/g_data.h"
#include "platform/scene/object_ref.h"

namespace pf {
struct Engine;
class Label;
}  // namespace pf
class Cs_MsgTip;
struct DialogText;

namespace play {

inline constexpr int32_t kGameCost = Credits::GameCost;
inline constexpr int32_t kVideoReward = Credits::VideoReward;

// What of a game screen these touch: the credit label and the message dialog.
struct AccountRefs {
  pf::Label* Txt_Credit = nullptr;
  pf::ObjectRef Tip;
  Cs_MsgTip* Cs_Tip = nullptr;
};

void SetShown(const pf::ObjectRef& ref, bool shown);
// Shows the dialog and fills it.
void OpenDialog(const AccountRefs& refs, const DialogText& text);
// "$:" and the grouped credit.
void WriteCredit(pf::Label* Txt_Credit);
// ":" and the candies.
void WriteCandy(pf::Label* Txt_Candy);

// Takes the cost of a game and saves the credit when there is more than the cost. Otherwise
// takes nothing and shows the dialog: the offer of a video when one is loaded, the notice of
// too little credit when not.
bool PayForGame(pf::Engine& engine, const AccountRefs& refs);
// Pays for each rewarded video reported watched since the last look, by either network.
void CollectVideoRewards(pf::Engine& engine, const AccountRefs& refs);

}  // namespace play
