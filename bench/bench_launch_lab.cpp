// The launch lab as candy-pinball --launch-lab --jobs 1 plays it: one board of whole games
// on one thread, through the real screen and its fire button. Each iteration plays the
// same games again, so the figure is the lab's own speed, comparable from run to run.
#include <benchmark/benchmark.h>

#include <string>

#include "game/games.h"
#include "lab/launch_lab.h"
#include "platform/core/log.h"

namespace {

void BM_LaunchLab(benchmark::State& state) {
  pf::set_log_to_stderr(false);
  LaunchLabOptions options;
  options.board = games::Find(state.range(0) == 0 ? "candy" : "score");
  options.launches = 400;  // about 1,300 game seconds: the board's set-up weighs little
  options.boards = 1;
  options.jobs = 1;
  double simulated = 0;
  size_t launches = 0;
  for (auto _ : state) {
    const LaunchLabResult result = RunLaunches(options);
    simulated += result.simulated_seconds;
    launches += result.launches.size();
    if (!result.given_up.empty() || result.failed_rollbacks > 0) state.SkipWithError("the lab's board failed a game");
  }
  // Game seconds played per second of this thread's time: the lab's "× real time".
  state.counters["x_real_time"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.counters["launches"] = benchmark::Counter(static_cast<double>(launches), benchmark::Counter::kAvgIterations);
  state.SetLabel(std::string(options.board->name));
}
BENCHMARK(BM_LaunchLab)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
