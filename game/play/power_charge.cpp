/*
 * Charges the fire button's power frame by frame, draws it on the gauge and turns it into a launch
 * strength. ChargePower reads the button code from the session and calls DrawPower while the power
 * is below its cap. Both share the working picture and the count of rows already filled, so the
 * picture must be emptied and that count zeroed together at each new charge.
 */
#include "game/play/power_charge.h"

#include <algorithm>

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
      // Copying the empty picture wipes the last charge. Without the zeroed row count DrawPower
      // would skip rows it believes are still full.
      if (gauge.work && gauge.pictures[0]) {
        gauge.work->copy_block(*gauge.pictures[0], 0, 0, kGaugeWidth, kGaugeHeight);
        gauge.work->apply();
        if (gauge.full_rows) *gauge.full_rows = 0;
      }
      IsPowerAdd = true;
    }
    FirePower += kChargePerSecond * frame_seconds;
    if (FirePower > kMaxPower)
      FirePower = kMaxPower;
    else
      DrawPower(FirePower, gauge);
  }
  // A release frame still runs the charging step above, then drops the power to 0. Clearing the
  // code makes one release act once.
  if (code == 2 || code == 3) {
    IsPowerAdd = false;
    Session(engine).UIButtonDown.FireBall = 0;
    FirePower = 0;
  }
}

void DrawPower(float FirePower, const PowerGauge& gauge) {
  if (!gauge.work) return;
  // A power of 10 gives 10 * 150 / 20 = 75 rows.
  const int h = static_cast<int>(FirePower * kGaugeHeight / kMaxPower);
  // The rows below the known level are full already: only new rows are drawn and uploaded.
  const int from = gauge.full_rows ? *gauge.full_rows : 0;
  if (const auto& full = gauge.pictures[1]) {
    if (h > from || !gauge.full_rows) {
      gauge.work->copy_block(*full, 0, from, kGaugeWidth, h - from);
      gauge.work->apply();
      if (gauge.full_rows) *gauge.full_rows = std::min(h, kGaugeHeight);
    }
  } else {
    gauge.work->apply();
  }
  if (gauge.image) gauge.image->set_texture(gauge.work);
}

int LaunchPower(float& FirePower, pf::Random* random) {
  // The bonus is written back through the reference, so the caller's FirePower changes too.
  if (FirePower >= kBonusFrom && random) FirePower += static_cast<float>(random->range(0, 20));
  return static_cast<int>(3 * FirePower + 40);
}

}  // namespace play
