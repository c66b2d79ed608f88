#include "game/screens/fixed_caption.h"

#include <array>
#include <string>

#include "game/data/g_data.h"
#include "platform/core/log.h"
#include "platform/scene/object.h"
#include "platform/ui/label.h"

namespace {

struct CaptionRow {
  std::string_view key, zh, en;
};

// "|" is a line break.
constexpr auto kCaptions = std::to_array<CaptionRow>({
    {"GameTitle", "糖果彈珠台", "Candy Pinball"},
    {"CandyGame", "糖果彈珠", "Candy Game"},
    {"CandyGameRule", "每局16顆球|落球洞數越少或越多|糖果越多", "16 balls a game|very few or very many|filled holes win most candy"},
    {"ScoreGame", "得分彈珠", "Score Game"},
    {"ScoreGameRule", "每局10顆球|得分越高|糖果越多", "10 balls a game|the higher the score|the more candy"},
    {"FreeCoins", "免費金幣", "Free Coins"},
    {"Privacy", "隱私權政策", "Privacy Policy"},
    {"MoreGames", "更多遊戲", "More Games"},
    {"Quit", "離開", "Quit"},
    {"Credit", "金幣", "Credit"},
    {"Candy", "糖果", "Candy"},
    {"Start", "開始", "Start"},
    {"Fire", "發射", "Fire"},
    {"FireHint", "按住蓄力|放開發射", "Hold to charge|release to launch"},
    {"Ok", "確定", "OK"},
    {"PleaseWait", "請稍候…", "Please wait…"},
    {"WinTitle", "恭喜獲得糖果", "You won candy!"},
    {"CandyTitle", "糖果彈珠", "Candy Pinball"},
    {"FilledHoles", "落球洞數", "Filled holes"},
    {"Message", "訊息", "Message"},
    {"Yes", "是", "Yes"},
    {"No", "否", "No"},
    {"Next", "下一局", "Next"},
});

}  // namespace

std::string CaptionText(std::string_view key) {
  for (const CaptionRow& row : kCaptions) {
    if (row.key != key) continue;
    std::string text(GsData::LanguageMode == 0 ? row.zh : row.en);
    for (char& c : text)
      if (c == '|') c = '\n';
    return text;
  }
  pf::log_warning("no caption for key " + std::string(key));
  return std::string(key);
}

void SetCaption(pf::Object& label, std::string_view key) {
  if (auto* l = label.get<pf::Label>()) l->set_text(CaptionText(key));
}
