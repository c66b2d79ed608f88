#pragma once
// The fire button's charge and the gauge that shows it, the same in both games: the power
// grows by 20 a second up to 20 while the button is held, and the full picture rises from
// the bottom of the gauge over the empty one.
#include <array>
#include <memory>

namespace pf {
struct Engine;
class Random;
class Texture;
class TextureImage;
}  // namespace pf

namespace play {

inline constexpr int kGaugeWidth = 60;
inline constexpr int kGaugeHeight = 150;
inline constexpr float kMaxPower = 20;
inline constexpr float kChargePerSecond = 20;
// From this charge on a launch gets a random bonus.
inline constexpr float kBonusFrom = 15;
// The weakest launch that clears the lane's wall on both boards; every weaker one falls
// back to the launcher. Measured on the boards by the launch lab, whose test holds it there.
inline constexpr int kLaneClearingPower = 69;
// The charge from which a launch clears the lane (3 x charge + 40 reaches it), marked on
// the gauge: about half of the charge range falls back.
inline constexpr float kLaneClearingCharge = static_cast<float>(kLaneClearingPower - 40) / 3;

struct PowerGauge {
  const std::array<std::shared_ptr<pf::Texture>, 2>& pictures;  // empty, full
  pf::TextureImage* image;
  const std::shared_ptr<pf::Texture>& work;  // the working picture, kGaugeWidth x kGaugeHeight
  // Rows of `work` from the bottom that show the full picture already; nullptr: unknown,
  // every draw copies them all again.
  int* full_rows = nullptr;
};

// One frame of charging from the fire button's code: a press (or a charge in progress) adds
// to FirePower, a release or a pointer that left the button ends the charge.
void ChargePower(pf::Engine& engine, float frame_seconds, float& FirePower, bool& IsPowerAdd,
                 const PowerGauge& gauge);
// Redraws the gauge for FirePower.
void DrawPower(float FirePower, const PowerGauge& gauge);
// The launch power of a charge: 3 x FirePower + 40, after adding the bonus to FirePower.
int LaunchPower(float& FirePower, pf::Random* random);

}  // namespace play
