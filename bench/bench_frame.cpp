// One whole headless frame of the engine demo (input, start hooks, four physics steps,
// per-frame hooks, end-of-frame work), with the drawing of a frame measured beside it.
#include <benchmark/benchmark.h>

#include "demo.h"
#include "platform/render/screenshot.h"
#include "platform/runtime/headless.h"
#include "platform/core/log.h"

namespace {

pf::RuntimeOptions bench_options() {
  pf::RuntimeOptions o;
  o.in_memory_store = true;
  return o;
}

// Warm the demo up until every ball is in play, then time frames of the busy board.
void BM_DemoFrame(benchmark::State& state) {
  pf::set_log_to_stderr(false);
  pf::HeadlessRuntime rt(bench_options());
  app::register_demo(rt.templates());
  rt.engine().spawn(app::kDemoTemplate);
  rt.step_seconds(6);
  for (auto _ : state) rt.frame(pf::HeadlessRuntime::kFrameSeconds);
}
BENCHMARK(BM_DemoFrame)->Unit(benchmark::kMicrosecond);

void BM_DemoFrameDrawnOffscreen(benchmark::State& state) {
  pf::set_log_to_stderr(false);
  pf::HeadlessRuntime rt(bench_options());
  app::register_demo(rt.templates());
  rt.engine().spawn(app::kDemoTemplate);
  rt.step_seconds(6);
  for (auto _ : state) {
    rt.frame(pf::HeadlessRuntime::kFrameSeconds);
    auto picture = pf::render_to_texture(rt.scene(), rt.ui());
    benchmark::DoNotOptimize(picture.get());
  }
}
BENCHMARK(BM_DemoFrameDrawnOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace
