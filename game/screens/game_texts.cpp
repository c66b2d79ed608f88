/*
 * Builds number and dialog texts from the values passed in, keeping no state. Each dialog lists
 * message, NO, GO, OK and mode in that order; an empty caption hides its button in
 * Cs_MsgTip::SetText, and the mode decides what GO or OK does there.
 */
#include "game/screens/game_texts.h"

#include <cstdlib>

std::string GroupedNumber(int32_t value) {
  const bool negative = value < 0;
  // Widened first, because the lowest int32_t has no positive counterpart in 32 bits.
  std::string digits = std::to_string(std::llabs(static_cast<long long>(value)));
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  std::string out;
  // The first group takes the one or two digits left over, or three when none are, so no comma
  // leads: 1234567 gives "1,234,567" and 123456 gives "123,456".
  const size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  out.append(digits, 0, lead);
  for (size_t i = lead; i < digits.size(); i += 3) {
    out.push_back(',');
    out.append(digits, i, 3);
  }
  return negative ? "-" + out : out;
}

std::string CreditText(int32_t coins) { return "$:" + GroupedNumber(coins); }

DialogText RefusedStartDialog(int32_t language_mode) {
  if (language_mode == 0) return {"點數不足!!\n\n是否接受影片任務補點？", "否", "是", "", "AdsPoint"};
  return {"Tips！Look Ad Video. \n\nGet Free Chips？", "No", "Yes", "", "AdsPoint"};
}

DialogText LowCreditDialog(int32_t language_mode) {
  if (language_mode == 0) return {"點數不足!!\n\n一局需要 51 點以上", "", "", "確認", "Nothing"};
  return {"Not enough credit!!\n\nA game needs more than 50.", "", "", "OK", "Nothing"};
}

DialogText VideoRewardDialog(int32_t language_mode) {
  if (language_mode == 0) return {"補點成功!\n\n+ 500 點", "", "", "確認", "Nothing"};
  return {"Get Free Chips !\n\n+ 500 Points", "", "", "OK", "Nothing"};
}

// The "ShowAD" mode makes OK advance the saved ad count.
DialogText CandyResultDialog(int32_t language_mode, int32_t holes, int32_t candies) {
  const std::string h = std::to_string(holes), w = std::to_string(candies);
  if (language_mode == 0) return {"恭喜!共" + h + "洞\n\n得到 " + w + " 顆糖果", "", "", "下一局", "ShowAD"};
  return {h + " Hold!!\n\nYou Win " + w + " Candys", "", "", "Next", "ShowAD"};
}

DialogText ScoreResultDialog(int32_t language_mode, int32_t score, int32_t candies) {
  const std::string s = std::to_string(score), w = std::to_string(candies);
  if (language_mode == 0) return {"恭喜!共" + s + "分\n\n得到 " + w + " 顆糖果", "", "", "下一局", "ShowAD"};
  return {s + " Score!!\n\nYou Win " + w + " Candys", "", "", "Next", "ShowAD"};
}
