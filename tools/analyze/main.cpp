// candy-analyze: plays whole games through the real screens and shows what the payout
// tables really pay: games.csv, launches.csv, counts.json, summary.json and the charts in
// --out. A run can be split into shards played anywhere and merged into the same files.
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
#include "cli/game_resources.h"
#include "platform/core/log.h"
#include "platform/runtime/stop_signals.h"
#include "rules_id.h"

#ifndef CANDY_ANALYZE_PROGRAM
// The build may define this name and the game below to make a program with another name and
// default game from the same source.
#define CANDY_ANALYZE_PROGRAM "candy-analyze"
#endif
#ifndef CANDY_ANALYZE_GAME
// Must be a name that parse_auto_game accepts: main dereferences its answer without a test.
#define CANDY_ANALYZE_GAME "candy"
#endif

namespace {

constexpr const char* kProgram = CANDY_ANALYZE_PROGRAM;
// A whole run, split into shards, may play this many games; one process plays at most
// kMostGamesHere of them (every game is kept in memory until the files are written).
constexpr uint64_t kMostGames = 1'000'000'000;
// Applied to the range this process plays, not to --games: 10000000 games are refused in one
// process but pass as ten shards of 1000000 each.
constexpr int64_t kMostGamesHere = 1'000'000;
// Also keeps both numbers of --shard well inside an int.
constexpr uint64_t kMostShards = 100'000;

// The default game is a macro, so it joins the neighbouring literals at compile time. The limits
// in the text are typed by hand and must follow the constants above and the ranges checked in
// main.
std::string Usage() {
  const std::string p = kProgram;
  return "usage: " + p + " --out DIR [options]\n"
         "       " + p + " merge --out DIR [--no-charts] SHARD...\n"
         "  --game NAME     the game played: candy or score (default " CANDY_ANALYZE_GAME ")\n"
         "  --games N       whole games to play (default 1000; up to 1000000 in one process,\n"
         "                  up to 1000000000 split with --shard)\n"
         "  --jobs J        threads the games are played on (1 to 1024, default: all cores)\n"
         "  --seed S        game i is played on a fresh runtime seeded S + i (default 1)\n"
         "  --holds MODEL   how long the player holds the fire button, in seconds:\n"
         "                  uniform:A-B (default uniform:0.15-1.3), normal:MEAN,SD (clipped to\n"
         "                  the button's range, 0 to 1 s: the charge is full at 1 s) or fixed:S\n"
         "  --table FILE    also score the same games with this payout table (may be given again):\n"
         "                  one row a line, \"holes candies\" for candy (holes 1 to 16) or\n"
         "                  \"band candies\" for score (bands 0 up, band = score / 50), # comments\n"
         "  --shard K/N     play only the K-th (0 to N-1) of N equal ranges of the games and write\n"
         "                  their counts and rows to --out, for merge\n"
         "  --out DIR       where games.csv, launches.csv, counts.json, summary.json and the\n"
         "                  charts go\n"
         "  --no-charts     write the data only\n"
         "  --resources DIR the game's resource folder (default: found as the game finds it)\n"
         "  -v, --verbose   show info lines too, not only warnings and errors\n"
         "  --help          show this text\n"
         "  --version       show the version and the rules its games play by\n"
         "merge puts the shard folders of one run together into DIR: the same files one run of\n"
         "all the games writes.\n"
         "Each game goes through start-up, lobby, pay, sixteen (candy) or ten (score) launches,\n"
         "the interstitial and the result, as the self-playing player plays it: by default every\n"
         "hold of the fire button lasts a time drawn uniformly from 0.15 s to 1.3 s. The store is\n"
         "in memory and the simulated ad networks always fill and close their ads by themselves.\n"
         "SIGTERM or SIGINT stops the games: what was played is written, marked cut short, and\n"
         "the exit code is 1.\n"
         "Charts need python3 with matplotlib (Debian: python3-matplotlib).\n";
}

// Wraps text in single quotes for the shell, inside which nothing is expanded. A single quote
// itself has to close the string, appear escaped and open it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A bar on a terminal, or a line every 10% when standard error is not one.
class Progress {
 public:
  // Descriptor 2 is standard error, where the progress goes; standard output stays free for the
  // summary.
  explicit Progress(int total) : total_(total), tty_(::isatty(2) == 1), start_(Clock::now()) {}

  void Show(int done) {
    // The rate is the average since the start, not the latest speed: 200 of 1000 games after 10 s
    // give 20 games/s and 40 s left. Until the first game is done the rate is 0 and so is the time
    // left.
    const double secs = std::chrono::duration<double>(Clock::now() - start_).count();
    const double rate = secs > 0 ? done / secs : 0;
    const double left = rate > 0 ? (total_ - done) / rate : 0;
    if (tty_) {
      constexpr int kWidth = 30;
      // Whole-number division rounds down: 250 of 1000 games fill 7 of the 30 places. A run of no
      // games shows a full bar instead of dividing by zero.
      const int filled = total_ > 0 ? done * kWidth / total_ : kWidth;
      std::fprintf(stderr, "\r[%s%s] %d/%d games  %.1f games/s  %.0f s left ", std::string(filled, '#').c_str(),
                   std::string(kWidth - filled, '.').c_str(), done, total_, rate, left);
      std::fflush(stderr);
    } else {
      // Show is called many times a second, so a line is printed only when a higher tenth is
      // reached. Nothing appears below 10%, and a jump over several tenths prints one line, for
      // the highest.
      const int tenth = total_ > 0 ? done * 10 / total_ : 10;
      if (tenth > shown_tenth_) {
        shown_tenth_ = tenth;
        std::fprintf(stderr, "%d/%d games (%d%%), %.1f games/s, %.0f s left\n", done, total_, tenth * 10, rate, left);
      }
    }
  }
  // The bar is redrawn with a carriage return and leaves the cursor on its line; the line break
  // keeps later output from overwriting it.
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
    // The exit status answers both questions at once: it is 0 only if the interpreter starts and
    // the import works. The probe's own output is thrown away.
    const std::string probe = std::string(python) + " -c 'import matplotlib' >/dev/null 2>&1";
    if (std::system(probe.c_str()) == 0) return python;
  }
  return {};
}

// The chart script: beside the program (a build tree), in the package's share folder
// (<prefix>/bin/candy-analyze, <prefix>/share/candy-pinball), else where the build put it.
std::string PlotScript() {
  std::error_code ec;
  // On Linux this link names the running executable, so the script is found whatever the current
  // folder is and however the program was called.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec)
    for (const std::filesystem::path& p :
         {exe.parent_path() / "plot_analysis.py", exe.parent_path().parent_path() / "share" / "candy-pinball" /
                                                      "plot_analysis.py"})
      if (std::filesystem::is_regular_file(p, ec)) return p.string();
  // The path fixed by the build is returned without a look at whether the file is there.
  return CANDY_ANALYZE_PLOT;
}

// Runs the chart script when python3 and matplotlib are there; false only when they are and
// the charts failed.
bool MakeCharts(const std::filesystem::path& out) {
  const std::string python = FindPython();
  // Looked up even when no python was found, because the message below prints the full command for
  // making the charts later.
  const std::string script = PlotScript();
  if (python.empty()) {
    std::cout << "charts: not made; install python3 and matplotlib (Debian: python3-matplotlib, or scripts/bootstrap) "
                 "and run: python3 " << Quote(script) << " --out " << Quote(out.string()) << "\n";
    // Missing tools do not count as a failure, so the exit code is that of the data alone.
    return true;
  }
  const std::string cmd = python + " " + Quote(script) + " --out " + Quote(out.string());
  // The script writes to the same standard output; without the flush its lines could come out
  // ahead of the summary still waiting in the buffer.
  std::cout.flush();
  const int rc = std::system(cmd.c_str());
  // The status is nonzero also when the shell could not start the script.
  if (rc != 0) {
    std::cerr << kProgram << ": the chart script failed (" << rc << ")\n";
    return false;
  }
  return true;
}

// "K/N" with N from 1 and K from 0 to N - 1.
bool ParseShard(const std::string& text, int& k, int& n) {
  // "3/10" gives k = 3 and n = 10, while "10/10" is refused because shards count from 0. k and n
  // are written only on success, so the caller's values survive a bad text.
  const size_t slash = text.find('/');
  if (slash == std::string::npos) return false;
  const auto kk = cli::parse_whole_number(std::string_view(text).substr(0, slash), 0, kMostShards - 1);
  const auto nn = cli::parse_whole_number(std::string_view(text).substr(slash + 1), 1, kMostShards);
  if (!kk || !nn || *kk >= *nn) return false;
  k = static_cast<int>(*kk);
  n = static_cast<int>(*nn);
  return true;
}

// The folder exists (or is made) and takes a file; else one line and exit 2, before any game.
bool UsableOut(const std::filesystem::path& out) {
  std::error_code ec;
  // Tested on its own so that a plain file at this path gets a clearer message than a failed
  // attempt to make a folder.
  if (std::filesystem::exists(out, ec) && !std::filesystem::is_directory(out, ec)) {
    std::cerr << kProgram << ": --out " << out.string() << " is not a folder\n";
    return false;
  }
  std::filesystem::create_directories(out, ec);
  if (ec || !std::filesystem::is_directory(out)) {
    std::cerr << kProgram << ": cannot make the folder " << out.string() << ": " << ec.message() << "\n";
    return false;
  }
  // Writing a real file also finds what permission bits do not tell, such as a read-only mount.
  // The process id in the name keeps two processes that share the folder from using the same
  // probe.
  const std::filesystem::path probe = out / (".write-check-" + std::to_string(::getpid()));
  std::FILE* f = std::fopen(probe.c_str(), "w");
  // fputs may just fill a buffer, and a full disk then shows up at fclose, so both answers count.
  // When the file could not be opened both are false.
  const bool wrote = f && std::fputs("x", f) >= 0;
  const bool closed = f && std::fclose(f) == 0;
  std::filesystem::remove(probe, ec);
  if (!wrote || !closed) {
    std::cerr << kProgram << ": cannot write in the folder " << out.string() << "\n";
    return false;
  }
  return true;
}

// Writes the run's files, or a shard's. Returns the exit code.
int WriteRun(const std::filesystem::path& out, const analyze::RunPlan& plan, bool cut_short,
             const analyze::Tally& tally, const std::vector<analyze::GameRecord>* games,
             const analyze::Merged* merged, const nlohmann::json& run, bool charts) {
  // The caller passes either `games` or `merged`; `merged` is dereferenced whenever `games` is
  // null. Errors are gathered rather than returned at once, so one file that fails does not keep
  // the others from being written.
  std::vector<std::string> errors;
  if (games) {
    errors.push_back(analyze::WriteGamesCsv(out / "games.csv", plan.game, *games));
    errors.push_back(analyze::WriteLaunchesCsv(out / "launches.csv", *games));
  } else {
    errors.push_back(analyze::WriteMergedCsvs(out, *merged));
  }
  errors.push_back(analyze::WriteJson(out / "counts.json", analyze::CountsJson(plan, cut_short, tally)));
  // A shard gets its rows and counts but no summary, printed figures or charts; those come from
  // the merge. "--shard 0/1" is a whole run and gets them all.
  const bool shard = plan.shards > 1;
  nlohmann::json summary;
  if (!shard) {
    summary = analyze::Summarize(plan, cut_short, tally);
    // How the run went; not part of the results, which do not depend on it.
    summary["run"] = run;
    errors.push_back(analyze::WriteJson(out / "summary.json", summary));
  }
  int rc = 0;
  for (const std::string& why : errors)
    if (!why.empty()) {
      std::cerr << kProgram << ": " << why << "\n";
      rc = 1;
    }
  // The figures are printed even when a file could not be written, so the games are not lost
  // without a trace.
  if (!shard) {
    analyze::PrintSummary(summary, std::cout);
    if (rc == 0)
      std::cout << "data: " << (out / "games.csv").string() << ", " << (out / "launches.csv").string() << ", "
                << (out / "summary.json").string() << "\n";
    // The charts need the data files in place and at least one ended game; a failed chart script
    // turns the exit code into 1.
    if (rc == 0 && charts && tally.ended > 0 && !MakeCharts(out)) rc = 1;
  }
  // Complete files are not enough for exit code 0: a stopped run, or a single game that did not
  // end, gives 1 so that scripts notice.
  if (cut_short || tally.ended < tally.played) rc = 1;
  return rc;
}

// Takes the arguments after the word "merge". Whatever does not begin with a dash is a shard
// folder, and the order they are given in does not decide the rows' order, which comes from
// merged->in_order.
int Merge(const std::vector<std::string>& args) {
  std::filesystem::path out;
  std::vector<std::filesystem::path> shards;
  bool charts = true;
  cli::Args in(args);
  while (const std::string* a = in.next()) {
    if (*a == "--out") {
      if (auto v = in.text("a folder")) out = *v;
    } else if (*a == "--no-charts") {
      charts = false;
    } else if (!a->empty() && a->front() != '-') {
      shards.emplace_back(*a);
    } else {
      in.unknown();
    }
  }
  const std::string usage = Usage();
  if (const auto rc = cli::finish(in, {kProgram, usage, app::rules_id()})) return *rc;
  if (out.empty()) return cli::report_bad_command_line(kProgram, "merge needs --out DIR", usage);
  if (shards.empty()) return cli::report_bad_command_line(kProgram, "merge needs the shard folders", usage);
  std::string why;
  // The shards are read before the output folder is made or touched, so a set that does not fit
  // together leaves nothing behind.
  const auto merged = analyze::ReadShards(shards, why);
  if (!merged) {
    std::cerr << kProgram << ": " << why << "\n";
    return cli::kBadCommandLineExit;
  }
  if (!UsableOut(out)) return cli::kBadCommandLineExit;
  const auto started = std::chrono::steady_clock::now();
  const nlohmann::json run = {{"shards", merged->in_order.size()}};
  // No game records are at hand here, so the null pointer makes WriteRun join the shards' CSV
  // files instead. The plan and the tally come from the shards too.
  const int rc = WriteRun(out, merged->plan, false, merged->tally, nullptr, &*merged, run, charts);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("%zu shards merged in %.1f s\n", merged->in_order.size(), wall);
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The word counts only as the first argument; anywhere else it goes to the option loop below
  // like any other text.
  if (!args.empty() && args.front() == "merge") {
    pf::set_stderr_level(pf::LogLevel::Warning);
    return Merge({args.begin() + 1, args.end()});
  }
  analyze::RunPlan plan;
  plan.game = *app::parse_auto_game(CANDY_ANALYZE_GAME);
  plan.games = 1000;
  // hardware_concurrency may return 0 when the number of cores is unknown; one thread is used
  // then.
  int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::filesystem::path out;
  std::vector<std::string> tables;
  std::string resources;
  // `sharded` records that the option was given. It is kept apart from plan.shards because "0/1"
  // also sets it, though that is a whole run.
  bool charts = true, verbose = false, sharded = false;
  cli::Args in(args);
  while (const std::string* a = in.next()) {
    if (*a == "--game") {
      // The choice is limited to names from games::Names(), which is why the parsed game is
      // dereferenced without a test.
      if (auto v = in.choice(games::Names())) plan.game = *app::parse_auto_game(*v);
    } else if (*a == "--games") {
      if (auto n = in.number(1, kMostGames)) plan.games = static_cast<int64_t>(*n);
    } else if (*a == "--jobs") {
      if (auto n = in.number(1, 1024)) jobs = static_cast<int>(*n);
    } else if (*a == "--seed") {
      if (auto n = in.number()) plan.first_seed = *n;
    } else if (*a == "--holds") {
      if (auto v = in.text("a hold model")) {
        std::string why;
        // The plan keeps its former model when the text cannot be parsed; the reason is handed to
        // the argument reader and dealt with after the loop.
        if (auto m = analyze::ParseHoldModel(*v, why))
          plan.holds = *m;
        else
          in.reject(why);
      }
    } else if (*a == "--table") {
      // Just the names are gathered here. A table is read for a certain game, and --game may still
      // follow on the command line.
      if (auto v = in.text("a file")) tables.push_back(*v);
    } else if (*a == "--shard") {
      if (auto v = in.text("K/N")) {
        if (ParseShard(*v, plan.shard, plan.shards))
          sharded = true;
        else
          in.reject("--shard needs K/N, N from 1 and K from 0 to N-1, not \"" + *v + "\"");
      }
    } else if (*a == "--out") {
      if (auto v = in.text("a folder")) out = *v;
    } else if (*a == "--no-charts") {
      charts = false;
    } else if (*a == "--resources") {
      if (auto v = in.text("a folder")) resources = *v;
    } else if (*a == "--verbose" || *a == "-v") {
      verbose = true;
    } else {
      in.unknown();
    }
  }
  pf::set_stderr_level(verbose ? pf::LogLevel::Info : pf::LogLevel::Warning);
  if (const auto rc = cli::finish(in, {kProgram, Usage(), app::rules_id()})) return *rc;
  if (out.empty()) return cli::report_bad_command_line(kProgram, "--out needs a folder", Usage());
  // Tested after the loop because the range depends on both --games and --shard, which may come in
  // either order.
  if (plan.To() - plan.From() > kMostGamesHere)
    return cli::report_bad_command_line(kProgram,
                                        "--games " + std::to_string(plan.games) + (sharded ? " over --shard" : "") +
                                            ": one process plays at most 1000000 games; split the run with --shard",
                                        Usage());
  if (!cli::use_game_resources(kProgram, resources, std::cerr)) return cli::kBadCommandLineExit;
  // Now that the game is settled the tables can be read. A bad one ends the program here, before
  // any game is played, rather than after a long run.
  for (const std::string& file : tables) {
    std::string why;
    auto t = analyze::ReadPayTable(file, plan.game, why);
    if (!t) {
      std::cerr << kProgram << ": " << why << "\n";
      return cli::kBadCommandLineExit;
    }
    plan.tables.push_back(std::move(*t));
  }
  if (!UsableOut(out)) return cli::kBadCommandLineExit;

  // Signals are caught from here on; the polling loop below turns them into a request to stop, so
  // that the games played so far can still be written.
  pf::catch_stop_signals();
  analyze::RunOptions run;
  run.game = plan.game;
  run.holds = plan.holds;
  // The limit tested above makes the range fit an int.
  run.games = static_cast<int>(plan.To() - plan.From());
  // Seeds go by a game's place in the whole run: with first seed 1, a shard that starts at game
  // 300 starts at seed 301. That way the shards together play the same games as one undivided run.
  run.first_seed = plan.first_seed + static_cast<uint64_t>(plan.From());
  run.jobs = jobs;
  // These are shared with the game threads: they count up `done` and read `stop`, while this
  // thread does the reverse. `run` keeps plain pointers to them, so they must outlive the worker,
  // which is joined at the end of the block below.
  std::atomic<int> done{0};
  std::atomic<bool> stop{false}, finished{false};
  run.done = &done;
  run.stop = &stop;
  const auto started = std::chrono::steady_clock::now();
  std::vector<analyze::GameRecord> games;
  {
    Progress progress(run.games);
    // The games run on a thread of their own so that this one stays free to draw the progress and
    // watch for signals. `games` is written by the worker and must not be read before the block
    // ends and the thread is joined.
    std::jthread worker([&] {
      games = analyze::PlayGames(run);
      finished = true;
    });
    // Ten times a second. A signal only sets the flag; the loop goes on until PlayGames has wound
    // up its threads and returned.
    while (!finished.load()) {
      if (pf::stop_signal() != 0) stop = true;
      progress.Show(done.load());
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Games finished since the last poll would otherwise be missing from the final count.
    progress.Show(done.load());
    progress.End();
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Taken from the flag rather than from the signal, so it tells whether the games were really
  // asked to stop.
  const bool cut_short = stop.load();
  if (cut_short)
    std::cerr << kProgram << ": " << pf::stop_signal_name(pf::stop_signal()) << ": stopped after " << done.load()
              << " of " << run.games << " games; writing what was played\n";
  analyze::Tally tally;
  // After a stop the vector still has its full length; the games that were not played are handed
  // over as well, with `played` unset.
  for (const analyze::GameRecord& g : games) tally.Add(plan.game, g);
  // Goes into the summary under "run". Threads and speed differ from one machine to the next, so
  // they stay out of the counts.
  const nlohmann::json timing = {
      {"jobs", jobs}, {"wall_seconds", wall}, {"games_per_second", wall > 0 ? tally.played / wall : 0}};
  const int rc = WriteRun(out, plan, cut_short, tally, &games, nullptr, timing, charts);
  // Printed for a shard because WriteRun shows no summary for it. The ranges are inclusive, hence
  // the - 1 on the last game and the last seed.
  if (sharded)
    std::printf("shard %d/%d: games %lld to %lld (seeds %llu to %llu), %lld of %lld ended%s\n", plan.shard,
                plan.shards, static_cast<long long>(plan.From()), static_cast<long long>(plan.To() - 1),
                static_cast<unsigned long long>(run.first_seed),
                static_cast<unsigned long long>(run.first_seed + static_cast<uint64_t>(run.games) - 1),
                static_cast<long long>(tally.ended), static_cast<long long>(tally.played),
                cut_short ? ", cut short" : "");
  std::printf("%lld games on %d threads in %.1f s (%.1f games/s)\n", static_cast<long long>(tally.played), jobs, wall,
              wall > 0 ? static_cast<double>(tally.played) / wall : 0.0);
  return rc;
}
