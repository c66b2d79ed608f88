// The power gauge while the fire button is held: one whole charge, press to cap, of the
// 60 x 150 working picture over the empty one, as both game screens draw it each frame.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "game/data/game_session.h"
#include "game/play/power_charge.h"
#include "platform/core/log.h"
#include "platform/runtime/headless.h"
#include "platform/ui/texture.h"

namespace {

void BM_GaugeCharge(benchmark::State& state) {
  pf::set_log_to_stderr(false);
  // The fire button's code lives in a run's session: a bare runtime that keeps nothing.
  pf::RuntimeOptions options;
  options.in_memory_store = true;
  pf::HeadlessRuntime rt(options);
  NewGameSession(rt);
  pf::Engine& engine = rt.engine();
  const std::array<std::shared_ptr<pf::Texture>, 2> pictures{
      std::make_shared<pf::Texture>(play::kGaugeWidth, play::kGaugeHeight, pf::Color{0, 0, 255, 255}),
      std::make_shared<pf::Texture>(play::kGaugeWidth, play::kGaugeHeight, pf::Color{255, 0, 0, 255})};
  const auto work = std::make_shared<pf::Texture>(play::kGaugeWidth, play::kGaugeHeight);
  int full_rows = 0;
  const play::PowerGauge gauge{pictures, nullptr, work, &full_rows};
  for (auto _ : state) {
    float power = 0;
    bool adding = false;
    Session(engine).UIButtonDown.FireBall = 1;
    for (int frame = 0; frame < 60; ++frame) play::ChargePower(engine, 1.0f / 60, power, adding, gauge);
    Session(engine).UIButtonDown.FireBall = 2;
    play::ChargePower(engine, 1.0f / 60, power, adding, gauge);
    benchmark::DoNotOptimize(work->version());
  }
  state.SetItemsProcessed(state.iterations() * 61);  // frames
}
BENCHMARK(BM_GaugeCharge)->Unit(benchmark::kMicrosecond);

}  // namespace
