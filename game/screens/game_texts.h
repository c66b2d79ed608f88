#pragma once
// Texts the games build by code, in the language GsData.LanguageMode selects (0 Chinese,
// any other value English), and the credit format both games show.
#include <cstdint>
#include <string>

// What a screen passes to Cs_MsgTip::SetText.
struct DialogText {
  std::string ShowWord, _NO, _GO, _OK, go_Mode;
  friend bool operator==(const DialogText&, const DialogText&) = default;
};

// `value` in the pattern "0,0": at least two digits, a comma between groups of three.
std::string GroupedNumber(int32_t value);
// "$:" and the grouped credit.
std::string CreditText(int32_t coins);

// Too little credit to start, while a rewarded video can be offered.
DialogText RefusedStartDialog(int32_t language_mode);
// Too little credit to start and no video to offer: a plain notice, so the dialog never
// shows whatever it last held (a past result whose OK would count a result again).
DialogText LowCreditDialog(int32_t language_mode);
// A watched rewarded video paid 500 credit.
DialogText VideoRewardDialog(int32_t language_mode);
// The candy game's result: filled holes and candies won.
DialogText CandyResultDialog(int32_t language_mode, int32_t holes, int32_t candies);
// The score game's result: the score and candies won.
DialogText ScoreResultDialog(int32_t language_mode, int32_t score, int32_t candies);
