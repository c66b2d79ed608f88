// The tool as a designer runs it: shards merged into exactly the files of one run, a run
// stopped by a signal writes what was played, and a folder or disk that fails is said.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "analyze/analyze.h"
#include "csv_rows.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;

// Tries the python3 on the path, then the system one; either being able to import the module is
// enough.
bool HasMatplotlib() {
  return std::system("python3 -c 'import matplotlib' >/dev/null 2>&1") == 0 ||
         std::system("/usr/bin/python3 -c 'import matplotlib' >/dev/null 2>&1") == 0;
}

// The timeout replaces any the caller set; the other options pass through.
cptest::ChildResult Analyze(const std::vector<std::string>& args, cptest::ChildOptions o = {}) {
  o.timeout = std::chrono::seconds(200);
  return cptest::run_child(CANDY_ANALYZE, args, o);
}

// summary.json without how the run went (threads, seconds): everything else is the results.
json Results(const std::filesystem::path& dir) {
  // With exceptions off, bad JSON comes back as a discarded value, so it fails the expectation
  // with the folder's name instead of throwing.
  json s = json::parse(cptest::read_file(dir / "summary.json"), nullptr, false);
  EXPECT_FALSE(s.is_discarded()) << dir;
  if (s.is_object()) s.erase("run");
  return s;
}

// The summary table printed, before the lines that name the folder and the timing.
std::string Printed(const std::string& out) {
  // Without the marker the whole text is returned, after the failure is recorded.
  const size_t data = out.find("data: ");
  EXPECT_NE(data, std::string::npos) << out;
  return out.substr(0, data);
}

// 13 games do not divide evenly by 3, so the shards cannot all be the same size and the merge has
// to join unequal ranges.
TEST(AnalyzeShards, ThreeShardsMergedAreOneRunByteForByte) {
  cptest::TempDir dir("analyze-shards");
  std::ofstream(dir / "flat.txt") << "0 0\n1 1\n2 2\n3 5\n4 10\n5 20\n6 40\n7 80\n8 100\n9 100\n10 100\n11 100\n";
  // These are the options every shard and the single run must share; with() adds just the ones
  // that may differ, such as threads, shard and folder.
  const std::vector<std::string> run = {"--game", "score",  "--games", "13", "--seed",
                                        "21",     "--holds", "uniform:0-1.5", "--table", (dir / "flat.txt").string()};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = run;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  const auto one = Analyze(with({"--jobs", "3", "--out", (dir / "one").string()}));
  ASSERT_EQ(one.exit_code, 0) << one.out << one.err;
  std::vector<std::string> merge = {"merge", "--out", (dir / "merged").string()};
  // Shard 1 of 3 goes on 1 thread, the others on 2: threads change nothing.
  for (int k : {2, 0, 1}) {
    const std::string shard = (dir / ("shard" + std::to_string(k))).string();
    const auto r = Analyze(with({"--shard", std::to_string(k) + "/3", "--jobs", k == 1 ? "1" : "2", "--out", shard}));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("shard " + std::to_string(k) + "/3: games "), std::string::npos) << r.out;
    // A shard writes its counts and rows, not a summary of its own.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(shard) / "summary.json"));
    // The folders are handed to the merge in the order 2, 0, 1, so the merged files must not
    // depend on the order of the arguments.
    merge.push_back(shard);
  }
  const auto merged = Analyze(merge);
  ASSERT_EQ(merged.exit_code, 0) << merged.out << merged.err;
  EXPECT_NE(merged.out.find("3 shards merged"), std::string::npos) << merged.out;

  const auto games = analyze_test::ReadCsv(dir / "one" / "games.csv");
  ASSERT_EQ(games.size(), 13u);
  // The first row carries the seed given on the command line, so games are numbered from it.
  EXPECT_EQ(games.front().at("seed"), "21");
  // The table is recorded by its file name alone, so the results do not depend on the folder it
  // was read from.
  EXPECT_EQ(Results(dir / "one")["what_if"][0]["table"], "flat.txt");
  // Charts join the comparison just when they can be drawn here.
  std::vector<std::string> files = {"games.csv", "launches.csv", "counts.json"};
  if (HasMatplotlib())
    for (const char* chart : {"score", "contributions", "candies", "launches"})
      for (const char* ext : {".png", ".svg"}) files.push_back(std::string(chart) + ext);
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    const std::string a = cptest::read_file(dir / "one" / f);
    // Two empty reads would compare equal, so emptiness is ruled out first.
    EXPECT_FALSE(a.empty());
    // Compared inside EXPECT_TRUE so that a difference does not print whole files or image bytes.
    EXPECT_TRUE(a == cptest::read_file(dir / "merged" / f)) << "the merged " << f << " differs from one run's";
  }
  // The summaries are compared without their "run" part, since threads and timing differ between
  // the two ways of running.
  EXPECT_EQ(Results(dir / "one").dump(2), Results(dir / "merged").dump(2));
  EXPECT_EQ(Printed(one.out), Printed(merged.out));
}

// Makes a shard folder without playing: the tally is filled with identical made-up games and
// written through the library's own CountsJson, so the merge reads the real format. `played` may
// be fewer than the plan's range, and `cut` is stored as given, which is how the broken shards
// below are made.
void WriteCounts(const std::filesystem::path& dir, const analyze::RunPlan& plan, bool cut, int played) {
  std::filesystem::create_directories(dir);
  analyze::Tally t;
  for (int i = 0; i < played; ++i) {
    analyze::GameRecord g;
    // Seeds start where the plan's own range starts, as they would in a played shard.
    g.seed = plan.first_seed + static_cast<uint64_t>(plan.From() + i);
    g.played = g.ended = true;
    g.result = g.band = 9;
    g.candies = 1;
    t.Add(plan.game, g);
  }
  std::ofstream(dir / "counts.json") << analyze::CountsJson(plan, cut, t).dump();
  std::ofstream(dir / "games.csv") << "seed\n";
  std::ofstream(dir / "launches.csv") << "seed\n";
}

TEST(AnalyzeShards, MergeRefusesShardsThatAreNotOneWholeRun) {
  cptest::TempDir dir("analyze-merge");
  analyze::RunPlan plan;
  plan.game = games::Find("candy");
  plan.games = 8;
  plan.shards = 2;
  // Works on a copy, so the shards agree in everything except their number.
  auto shard = [&](int k) {
    analyze::RunPlan s = plan;
    s.shard = k;
    return s;
  };
  WriteCounts(dir / "a0", shard(0), false, 4);
  WriteCounts(dir / "a1", shard(1), false, 4);
  // Each folder from here on departs from a good shard 1. This one is both flagged as cut and
  // short of games, and the flag is what must be reported; the next is short without the flag.
  WriteCounts(dir / "cut", shard(1), true, 2);
  WriteCounts(dir / "few", shard(1), false, 3);
  analyze::RunPlan other = shard(1);
  other.first_seed = 100;
  WriteCounts(dir / "other", other, false, 4);
  // Starts again from a good shard, so the changed seed does not carry over and the holds are the
  // one difference.
  other = shard(1);
  other.holds = analyze::HoldModel{analyze::HoldModel::Kind::Fixed, 0.5f, 0.5f};
  WriteCounts(dir / "holds", other, false, 4);
  std::filesystem::create_directories(dir / "empty");
  std::filesystem::create_directories(dir / "bad");
  std::ofstream(dir / "bad" / "counts.json") << "{";
  auto p = [&](const std::string& name) { return (dir / name).string(); };
  struct Case {
    std::vector<std::string> shards;
    std::string line;
  };
  // The twice-given case also includes shard 1, so the set is complete and the duplicate alone is
  // the reason to refuse.
  const Case cases[] = {
      {{p("a0")}, "shard 1/2 is missing"},
      {{p("a0"), p("a0"), p("a1")}, "shard " + p("a0") + ": shard 0/2 is given twice"},
      {{p("a0"), p("cut")}, "shard " + p("cut") + ": was cut short; play it again"},
      {{p("a0"), p("few")}, "shard " + p("few") + ": holds 3 games, not the 4 of its range"},
      {{p("a0"), p("other")}, "shard " + p("other") + ": is of another run than " + p("a0") +
                                  " (game, seed, games, shard count, holds and tables must all agree)"},
      {{p("a0"), p("holds")}, "shard " + p("holds") + ": is of another run than " + p("a0") +
                                  " (game, seed, games, shard count, holds and tables must all agree)"},
      {{p("a0"), p("empty")}, "shard " + p("empty") + ": no counts.json in it"},
      {{p("bad"), p("a0")}, "shard " + p("bad") + ": counts.json is not JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> args = {"merge", "--out", p("out")};
    args.insert(args.end(), c.shards.begin(), c.shards.end());
    const auto r = Analyze(args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, "candy-analyze: " + c.line + "\n");
    // A refused merge must not even make the output folder, which also leaves it fresh for the
    // good merge at the end.
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));
  }
  // The two good shards, given in reverse order, must be accepted: 4 and 4 games make the 8
  // checked below.
  const auto whole = Analyze({"merge", "--out", p("out"), "--no-charts", p("a1"), p("a0")});
  EXPECT_EQ(whole.exit_code, 0) << whole.err;
  EXPECT_EQ(Results(dir / "out")["ended"], 8);
}

TEST(AnalyzeStop, ASignalStopsTheGamesAndWhatWasPlayedIsWrittenCutShort) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    cptest::TempDir dir("analyze-stop");
    cptest::ChildOptions o;
    // The wait lets some games finish first. The run asks for 100000 so that it is still going
    // when the signal comes; a run that had ended would not be cut short.
    o.while_running = [signal](pid_t pid) {
      std::this_thread::sleep_for(std::chrono::seconds(3));
      ::kill(pid, signal);
    };
    const auto r = Analyze({"--games", "100000", "--jobs", "2", "--out", (dir / "out").string()}, o);
    ASSERT_FALSE(r.timed_out);
    // A stopped run exits with 1, apart from the 2 of a bad command line.
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find(std::string(": ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT") + ": stopped after "),
              std::string::npos)
        << r.err;
    const json s = Results(dir / "out");
    EXPECT_TRUE(s["cut_short"].get<bool>());
    EXPECT_EQ(s["games_asked"], 100000);
    const auto games = analyze_test::ReadCsv(dir / "out" / "games.csv");
    // The rows of games.csv must match the summary's "ended" count, while the printed line below
    // uses its "games" count.
    EXPECT_EQ(s["ended"].get<size_t>(), games.size());
    EXPECT_LT(games.size(), 100000u);
    EXPECT_NE(r.out.find("cut short: " + std::to_string(s["games"].get<int>()) + " of 100000 games played"),
              std::string::npos)
        << r.out;
    // No file may be left under a .part name once the stopped run has written its results.
    for (const auto& e : std::filesystem::directory_iterator(dir / "out"))
      EXPECT_NE(e.path().extension(), ".part") << e.path();
  }
}

TEST(AnalyzeOut, AFolderThatCannotTakeTheFilesIsRefusedBeforeAnyGame) {
  cptest::TempDir dir("analyze-out");
  std::ofstream(dir / "file") << "x";
  struct Case {
    std::string out, line;
  };
  const Case cases[] = {
      {(dir / "file").string(), "--out " + (dir / "file").string() + " is not a folder"},
      {(dir / "file" / "sub").string(), "cannot make the folder " + (dir / "file" / "sub").string()},
      // A folder no one may add a file to, root included.
      {"/proc/self", "cannot write in the folder /proc/self"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    const auto r = Analyze({"--games", "1000", "--out", c.out});
    EXPECT_EQ(r.exit_code, 2);
    // Just the start of the line is compared, so whatever follows the path is left open.
    EXPECT_EQ(r.err.rfind("candy-analyze: " + c.line, 0), 0u) << r.err;
    // One line and no progress: not a game was played first.
    EXPECT_EQ(r.err_lines().size(), 1u) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST(AnalyzeOut, AFullDiskLeavesNoHalfFile) {
  cptest::TempDir dir("analyze-full");
  cptest::ChildOptions o;
  // games.csv fits, launches.csv does not.
  o.file_size_limit = 3000;
  // The limit must fall between the sizes of the two CSV files for 8 games, so a change to their
  // columns or to the number of games may need a new limit. Charts are off to keep their files out
  // of it.
  const auto r = Analyze({"--games", "8", "--jobs", "2", "--no-charts", "--out", (dir / "out").string()}, o);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("candy-analyze: cannot write " + (dir / "out" / "launches.csv").string()), std::string::npos)
      << r.err;
  // The file finished before the failure stays, and the one that failed must be absent rather than
  // truncated.
  EXPECT_TRUE(std::filesystem::exists(dir / "out" / "games.csv"));
  EXPECT_FALSE(std::filesystem::exists(dir / "out" / "launches.csv"));
  for (const auto& e : std::filesystem::directory_iterator(dir / "out"))
    EXPECT_NE(e.path().extension(), ".part") << e.path();
}

}  // namespace
