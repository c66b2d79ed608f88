// Offscreen pictures of the lobby, as the headless run and the scenario driver's shots make
// them: the first picture of a run (a fresh renderer reading every sprite) and later pictures
// of the same run, which draw from the uploads the first one kept.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "game_setup.h"
#include "options.h"
#include "platform/core/log.h"
#include "platform/render/screenshot.h"
#include "platform/runtime/headless.h"

namespace {

class Lobby {
 public:
  Lobby() : dir_(std::filesystem::temp_directory_path() / ("candy-bench-" + std::to_string(::getpid()))) {
    pf::set_log_to_stderr(false);
    std::filesystem::create_directories(dir_);
    pf::RuntimeOptions r;
    r.in_memory_store = true;
    rt_ = std::make_unique<pf::HeadlessRuntime>(r);
    app::register_templates(*rt_);
    app::start_game(*rt_, app::Options{}, /*self_closing_ads=*/true);
    rt_->step_seconds(10);  // through the start-up screen to the lobby
  }
  ~Lobby() {
    rt_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  pf::HeadlessRuntime& rt() { return *rt_; }
  std::filesystem::path file() const { return dir_ / "shot.png"; }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<pf::HeadlessRuntime> rt_;
};

// Arg 0: every picture is a run's first; arg 1: later pictures of one run.
void BM_OffscreenPicture(benchmark::State& state) {
  Lobby lobby;
  const bool later = state.range(0) == 1;
  if (later && !lobby.rt().screenshot(lobby.file())) state.SkipWithError("the first picture failed");
  for (auto _ : state) {
    const bool ok = later ? lobby.rt().screenshot(lobby.file())
                          : pf::render_to_png(lobby.rt().scene(), lobby.rt().ui(), lobby.file());
    if (!ok) state.SkipWithError("the picture failed");
  }
  if (later) {
    state.counters["uploads"] = benchmark::Counter(static_cast<double>(lobby.rt().pictures().upload_count()),
                                                   benchmark::Counter::kAvgIterations);
    state.counters["kept_kB"] = static_cast<double>(lobby.rt().pictures().upload_bytes()) / 1024;
  }
  state.SetLabel(later ? "later pictures of a run" : "first picture of a run");
}
BENCHMARK(BM_OffscreenPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
