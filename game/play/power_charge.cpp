#include "game/play/power_charge.h"

#include "game/data/game_session.h"
#include "platform/core/random.h"
#include "platform/ui/image.h"
#include "platform/ui/texture.h"

namespace play {

void ChargePower(pf::Engine& engine, float frame_seconds, float& FirePower, bool& IsPowerAdd,
                 const PowerGauge& gauge) {
  const int32_t code = Session(engine).UIButtonDown.FireBall;
  if (code == 1 || IsPowerAdd) {
    if (!IsPowerAdd) {
      if (gauge.work && gauge.pictures[0]) {
        gauge.work->set_pixels(0, 0, kGaugeWidth, kGaugeHeight,
                               gauge.pictures[0]->get_pixels(0, 0, kGaugeWidth, kGaugeHeight));
        gauge.work->apply();
      }
      IsPowerAdd = true;
    }
    FirePower += kChargePerSecond * frame_seconds;
    if (FirePower > kMaxPower)
      FirePower = kMaxPower;
    else
      DrawPower(FirePower, gauge);
  }
  if (code == 2 || code == 3) {
    IsPowerAdd = false;
    Session(engine).UIButtonDown.FireBall = 0;
    FirePower = 0;
  }
}

void DrawPower(float FirePower, const PowerGauge& gauge) {
  if (!gauge.work) return;
  const int h = static_cast<int>(FirePower * kGaugeHeight / kMaxPower);
  if (const auto& full = gauge.pictures[1])
    for (int x = 0; x < kGaugeWidth; ++x)
      for (int y = 0; y < h; ++y) gauge.work->set_pixel(x, y, full->get_pixel(x, y));
  gauge.work->apply();
  if (gauge.image) gauge.image->set_texture(gauge.work);
}

int LaunchPower(float& FirePower, pf::Random* random) {
  if (FirePower >= kBonusFrom && random) FirePower += static_cast<float>(random->range(0, 20));
  return static_cast<int>(3 * FirePower + 40);
}

}  // namespace play
