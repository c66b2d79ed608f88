// candy-analyze: plays whole games through the real screens and shows what the payout
// tables really pay: games.csv, launches.csv, summary.json and the charts in --out.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "analyze/analyze.h"
#include "cli/command_line.h"
#include "platform/core/log.h"
#include "rules_id.h"

namespace {

constexpr uint64_t kMaxGames = 1'000'000;

const char* const kUsage =
    "usage: candy-analyze --out DIR [options]\n"
    "  --game NAME     the game played: candy (default) or score\n"
    "  --games N       whole games to play (1 to 1000000, default 1000)\n"
    "  --jobs J        threads the games are played on (1 to 1024, default: all cores)\n"
    "  --seed S        game i is played on a fresh runtime seeded S + i (default 1)\n"
    "  --out DIR       where games.csv, launches.csv, summary.json and the charts go\n"
    "  --no-charts     write the data only\n"
    "  -v, --verbose   show info lines too, not only warnings and errors\n"
    "  --help          show this text\n"
    "Each game goes through start-up, lobby, pay, sixteen (candy) or ten (score) launches,\n"
    "the interstitial and the result, as the self-playing player plays it: every hold of\n"
    "the fire button lasts a time drawn uniformly from 0.15 s to 1.3 s. The store is in\n"
    "memory and the simulated ad networks always fill and close their ads by themselves.\n"
    "Charts need python3 with matplotlib (Debian: python3-matplotlib).\n";

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A bar on a terminal, or a line every 10% when standard error is not one.
class Progress {
 public:
  explicit Progress(int total) : total_(total), tty_(::isatty(2) == 1), start_(Clock::now()) {}

  void Show(int done) {
    const double secs = std::chrono::duration<double>(Clock::now() - start_).count();
    const double rate = secs > 0 ? done / secs : 0;
    const double left = rate > 0 ? (total_ - done) / rate : 0;
    if (tty_) {
      constexpr int kWidth = 30;
      const int filled = total_ > 0 ? done * kWidth / total_ : kWidth;
      std::fprintf(stderr, "\r[%s%s] %d/%d games  %.1f games/s  %.0f s left ", std::string(filled, '#').c_str(),
                   std::string(kWidth - filled, '.').c_str(), done, total_, rate, left);
      std::fflush(stderr);
    } else {
      const int tenth = total_ > 0 ? done * 10 / total_ : 10;
      if (tenth > shown_tenth_) {
        shown_tenth_ = tenth;
        std::fprintf(stderr, "%d/%d games (%d%%), %.1f games/s, %.0f s left\n", done, total_, tenth * 10, rate, left);
      }
    }
  }
  void End() {
    if (tty_) std::fprintf(stderr, "\n");
  }

 private:
  using Clock = std::chrono::steady_clock;
  int total_;
  bool tty_;
  Clock::time_point start_;
  int shown_tenth_ = 0;
};

// The first python3 that has matplotlib: the one on the PATH, else the system's own (a
// private interpreter on the PATH may lack the Debian package); empty when none has.
std::string FindPython() {
  for (const char* python : {"python3", "/usr/bin/python3"}) {
    const std::string probe = std::string(python) + " -c 'import matplotlib' >/dev/null 2>&1";
    if (std::system(probe.c_str()) == 0) return python;
  }
  return {};
}

// Runs the chart script when python3 and matplotlib are there; false only when they are and
// the charts failed.
bool MakeCharts(const std::filesystem::path& out, app::AutoGame game) {
  const std::string python = FindPython();
  if (python.empty()) {
    std::cout << "charts: not made; install python3 and matplotlib (Debian: python3-matplotlib, or scripts/bootstrap) "
                 "and run: python3 " CANDY_ANALYZE_PLOT " --out " << Quote(out.string()) << "\n";
    return true;
  }
  const std::string cmd = python + " " + Quote(CANDY_ANALYZE_PLOT) + " --out " + Quote(out.string()) + " --game " +
                          std::string(app::auto_game_name(game));
  std::cout.flush();
  const int rc = std::system(cmd.c_str());
  if (rc != 0) {
    std::cerr << "candy-analyze: the chart script failed (" << rc << ")\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  analyze::RunOptions run;
  run.games = 1000;
  run.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::filesystem::path out;
  bool charts = true, verbose = false;
  cli::Args in(args);
  while (const std::string* a = in.next()) {
    if (*a == "--game") {
      if (auto v = in.choice(games::Names())) run.game = *app::parse_auto_game(*v);
    } else if (*a == "--games") {
      if (auto n = in.number(1, kMaxGames)) run.games = static_cast<int>(*n);
    } else if (*a == "--jobs") {
      if (auto n = in.number(1, 1024)) run.jobs = static_cast<int>(*n);
    } else if (*a == "--seed") {
      if (auto n = in.number()) run.first_seed = *n;
    } else if (*a == "--out") {
      if (auto v = in.text("a folder")) out = *v;
    } else if (*a == "--no-charts") {
      charts = false;
    } else if (*a == "--verbose" || *a == "-v") {
      verbose = true;
    } else {
      in.unknown();
    }
  }
  pf::set_stderr_level(verbose ? pf::LogLevel::Info : pf::LogLevel::Warning);
  if (const auto rc = cli::finish(in, {"candy-analyze", kUsage, app::rules_id()})) return *rc;
  if (out.empty()) return cli::report_bad_command_line("candy-analyze", "--out needs a folder", kUsage);
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec || !std::filesystem::is_directory(out)) {
    std::cerr << "candy-analyze: cannot use the folder " << out.string() << ": " << ec.message() << "\n";
    return 1;
  }

  std::atomic<int> done{0};
  run.done = &done;
  const auto started = std::chrono::steady_clock::now();
  std::vector<analyze::GameRecord> games;
  {
    Progress progress(run.games);
    std::jthread worker([&] { games = analyze::PlayGames(run); });
    while (done.load() < run.games) {
      progress.Show(done.load());
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    progress.Show(done.load());
    progress.End();
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  nlohmann::json summary = analyze::Summarize(run.game, run.first_seed, games);
  // How the run went; not part of the results, which do not depend on it.
  summary["run"] = {{"jobs", run.jobs}, {"wall_seconds", wall}, {"games_per_second", wall > 0 ? run.games / wall : 0}};
  int rc = 0;
  for (const std::string& why : {analyze::WriteGamesCsv(out / "games.csv", run.game, games),
                                 analyze::WriteLaunchesCsv(out / "launches.csv", games),
                                 analyze::WriteJson(out / "summary.json", summary)})
    if (!why.empty()) {
      std::cerr << "candy-analyze: " << why << "\n";
      rc = 1;
    }
  analyze::PrintSummary(summary, std::cout);
  std::printf("%d games on %d threads in %.1f s (%.1f games/s)\n", run.games, run.jobs, wall,
              wall > 0 ? run.games / wall : 0.0);
  if (rc == 0) std::cout << "data: " << (out / "games.csv").string() << ", " << (out / "launches.csv").string()
                         << ", " << (out / "summary.json").string() << "\n";
  if (rc == 0 && charts && !MakeCharts(out, run.game)) rc = 1;
  if (summary["ended"].get<int>() < run.games) rc = 1;
  return rc;
}
