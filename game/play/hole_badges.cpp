#include "game/play/hole_badges.h"

#include "game/data/saturating.h"
#include "game/pinball/board_table.h"
#include "game/play/screen_parts.h"
#include "platform/scene/object.h"
#include "platform/ui/label.h"

namespace play {
namespace {

// Over the cup, clear of the resting ball and of the plate with the hole's number or score.
constexpr float kAboveRest = pinball::kBallRadius + 13;
constexpr pf::Vec2 kBadgeSize{28, 34};
constexpr int kBadgeFont = 14;

}  // namespace

std::string HoleBadgeText(int32_t balls, const int32_t* adds) {
  std::string text = "x" + std::to_string(balls);
  if (adds) text += "\n+" + std::to_string(*adds);
  return text;
}

void HoleBadges::on_update(float) {
  if (!board) return;
  const PhaseBoard& b = board();
  for (size_t i = 0; i < labels.size(); ++i) {
    const int32_t balls = b.Hold_Sw[i];
    // Only a change is written, so an unchanged board costs the frame nothing.
    if (balls == shown_[i] || !labels[i]) continue;
    shown_[i] = balls;
    pf::Label& label = *labels[i];
    const bool show = balls >= kFirstShown;
    if (show) {
      const int32_t per_ball = score_per_ball ? score_per_ball(static_cast<int>(i) + 1) : 0;
      const int32_t adds = sat::Mul(per_ball, balls);
      label.set_text(HoleBadgeText(balls, per_ball > 0 ? &adds : nullptr));
    }
    label.object().set_shown(show);
  }
}

HoleBadges& AddHoleBadges(pf::Object& root, float rest_height) {
  HoleBadges& badges = root.add<HoleBadges>();
  for (int n = 1; n <= PhaseBoard::kHoleCount; ++n) {
    const float top = rest_height + kAboveRest;
    pf::Label& label = Text(root, "Txt_HoleCount_" + std::to_string(n),
                            {{pinball::CupX(n), top + kBadgeSize.y / 2}, kBadgeSize}, kOrderBadge, kBadgeFont, kGold);
    label.object().set_shown(false);
    badges.labels[static_cast<size_t>(n - 1)] = &label;
  }
  return badges;
}

}  // namespace play
