// Whole games as candy-analyze --jobs 1 plays them: a fresh headless runtime per game, the
// self-playing player at the controls, from start-up to the result dialog. Each iteration
// plays the next seed of a fixed run, so the figure (games a second on this thread) covers
// set-up, ads, flights and resting balls in their usual mix.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "analyze/analyze.h"
#include "game/games.h"
#include "platform/core/log.h"

namespace {

void BM_AnalyzeGame(benchmark::State& state) {
  pf::set_log_to_stderr(false);
  const games::Game* game = games::Find(state.range(0) == 0 ? "candy" : "score");
  uint64_t seed = 1;
  for (auto _ : state) {
    const analyze::GameRecord g = analyze::PlayGame(game, seed++);
    if (!g.ended) state.SkipWithError("a game did not reach its result");
  }
  state.counters["games_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(std::string(game->name));
}
BENCHMARK(BM_AnalyzeGame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
