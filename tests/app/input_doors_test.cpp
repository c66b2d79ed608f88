// The doors a run's files come in and go out by: scripts and recordings are read only from
// regular files of bounded size (a FIFO, a device or a huge file is one line and exit 2,
// never a hang or an endless read); a recording is written only to a new path or over a
// recording; standard output that cannot be written is an error, not a quiet success.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "input_file.h"
#include "options.h"
#include "platform/core/log.h"
#include "player.h"
#include "recorder.h"
#include "scenario.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

using cptest::ChildResult;
using cptest::TempDir;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// What stands at the path a script or a recording is read from.
struct Input {
  const char* name;
  void (*make)(const std::filesystem::path& at);  // nullptr: the path is `fixed`
  const char* fixed;
  const char* says;
};

void make_folder(const std::filesystem::path& at) { std::filesystem::create_directory(at); }
void make_fifo(const std::filesystem::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }
void make_huge(const std::filesystem::path& at) {
  // Sparse: a byte past the limit costs no disk.
  std::ofstream(at) << "wait 1\n";
  std::filesystem::resize_file(at, app::kMaxInputBytes + 1);
}
void make_many_lines(const std::filesystem::path& at) {
  std::ofstream(at) << std::string(app::kMaxInputLines + 1, '\n');
}

void PrintTo(const Input& in, std::ostream* os) { *os << in.name; }

const Input kInputs[] = {
    {"Missing", nullptr, "", "No such file or directory"},
    {"Folder", make_folder, "", "it is a folder"},
    {"FifoWithNoWriter", make_fifo, "", "it is not a regular file"},
    {"EndlessDevice", nullptr, "/dev/zero", "it is not a regular file"},
    // A regular file whose first read fails: never an empty script.
    {"ReadError", nullptr, "/proc/self/mem", "reading it failed: Input/output error"},
    {"PastTheSizeLimit", make_huge, "", "it is larger than 16 MB"},
    {"PastTheLineLimit", make_many_lines, "", "it has more than 1000000 lines"},
};

class InputDoor : public ::testing::TestWithParam<Input> {
 protected:
  InputDoor() { pf::set_log_to_stderr(false); }
  std::string Path() {
    const Input& in = GetParam();
    if (!in.make) return *in.fixed ? in.fixed : (dir_ / "none").string();
    const std::filesystem::path at = dir_ / "input";
    in.make(at);
    return at.string();
  }
  TempDir dir_{"input-door"};
};

TEST_P(InputDoor, AsAScriptIsOneLineAndExitTwo) {
  app::Options o;
  o.script = Path();
  o.data_dir = (dir_ / "data").string();
  std::ostringstream out, err;
  EXPECT_EQ(app::run_script_file(o, out, err), 2);
  ASSERT_EQ(lines_of(err.str()).size(), 1u) << err.str();
  EXPECT_EQ(err.str(), "cannot read the script " + o.script + ": " + GetParam().says + "\n");
  EXPECT_EQ(out.str(), "");
}

TEST_P(InputDoor, AsARecordingIsOneLineAndExitTwo) {
  app::Options o;
  o.replay = Path();
  o.headless = true;
  std::ostringstream out, err;
  EXPECT_EQ(app::run_replay(o, out, err), 2);
  EXPECT_EQ(err.str(), "candy-pinball: cannot read the recording " + o.replay + ": " + GetParam().says + "\n");
  EXPECT_EQ(out.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Inputs, InputDoor, ::testing::ValuesIn(kInputs),
                         [](const ::testing::TestParamInfo<Input>& i) { return std::string(i.param.name); });

// What stands where --record would write.
TEST(RecordTarget, OnlyANewPathOrARecordingMayBeReplaced) {
  TempDir dir("record-target");
  std::ofstream(dir / "old.rec") << "candy-pinball recording 1\nrules 0123456789abcdef\n";
  std::ofstream(dir / "store.sqlite3", std::ios::binary) << std::string("SQLite format 3\0", 16) << "tables";
  std::ofstream(dir / "candy-pinball.log") << "2027-01-04 10:00:00.000 [warning] x\n";
  std::ofstream(dir / "empty");
  std::ofstream(dir / "almost.rec") << "candy-pinball recordings are kept here\n";
  std::filesystem::create_directory(dir / "folder");
  std::filesystem::create_symlink(dir / "old.rec", dir / "link.rec");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string problem;
  };
  const Case cases[] = {
      {(dir / "new.rec").string(), ""},
      {(dir / "old.rec").string(), ""},
      {(dir / "no-folder" / "new.rec").string(), "its folder does not exist"},
      {(dir / "link.rec").string(), "it is a link"},
      {(dir / "folder").string(), "it is a folder"},
      {(dir / "fifo").string(), "it is not a regular file"},
      {"/dev/null", "it is not a regular file"},
      {(dir / "store.sqlite3").string(), "it is a file of another kind, not a recording"},
      {(dir / "candy-pinball.log").string(), "it is a file of another kind, not a recording"},
      {(dir / "empty").string(), "it is a file of another kind, not a recording"},
      {(dir / "almost.rec").string(), "it is a file of another kind, not a recording"},
  };
  for (const Case& c : cases) EXPECT_EQ(app::record_target_problem(c.path), c.problem) << c.path;
}

ChildResult run_game(const std::vector<std::string>& args) { return cptest::run_child(CANDY_PINBALL, args); }

// The game's own store and a link are refused before the run; a recording is replaced.
TEST(RecordTarget, TheRunRefusesBeforeItStartsAndKeepsWhatStoodThere) {
  TempDir dir("record-run");
  const std::string data = (dir / "data").string();
  const auto run = [&](const std::filesystem::path& rec) {
    return run_game({"--headless", "--frames", "3", "--data-dir", data, "--record", rec.string()});
  };
  ChildResult first = run(dir / "run.rec");
  ASSERT_EQ(first.exit_code, 0) << first.err;
  const std::filesystem::path store = dir / "data" / "preferences.sqlite3";
  ASSERT_TRUE(std::filesystem::exists(store));
  ChildResult again = run(dir / "run.rec");
  EXPECT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(cptest::read_file(dir / "run.rec").rfind("candy-pinball recording ", 0), 0u);

  const std::string store_bytes = cptest::read_file(store);
  std::filesystem::create_symlink(dir / "run.rec", dir / "link.rec");
  const std::string run_bytes = cptest::read_file(dir / "run.rec");
  for (const std::filesystem::path& target : {store, dir / "link.rec", std::filesystem::path("/dev/null")}) {
    SCOPED_TRACE(target.string());
    const ChildResult r = run(target);
    EXPECT_EQ(r.exit_code, 2);
    ASSERT_EQ(r.err_lines().size(), 1u) << r.err;
    EXPECT_EQ(r.err_lines()[0].rfind("candy-pinball: will not write the recording to " + target.string() + ": ", 0),
              0u)
        << r.err;
    EXPECT_EQ(r.out, "");  // no frame ran
  }
  EXPECT_EQ(cptest::read_file(store), store_bytes);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.rec"));
  EXPECT_EQ(cptest::read_file(dir / "run.rec"), run_bytes);
  // No temporary file left beside the recording.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "data" || name == "run.rec" || name == "link.rec") << name;
  }
}

// Standard output on a full disk: the lines are lost, so the run says so and fails; the
// saves are still made.
TEST(StandardOutput, AFailedWriteIsAnErrorLineAndExitOne) {
  TempDir dir("full-stdout");
  const std::string data = (dir / "data").string();
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"help", {"--help"}},
      {"headless", {"--headless", "--frames", "3", "--data-dir", data}},
      {"autoplay", {"--headless", "--autoplay", "score", "--lang", "en", "--data-dir", data}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{"-c", "exec \"$0\" \"$@\" >/dev/full", CANDY_PINBALL};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ChildResult r = cptest::run_child("/bin/sh", args);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    ASSERT_FALSE(r.err_lines().empty());
    EXPECT_EQ(r.err_lines().back().rfind("candy-pinball: could not write to standard output", 0), 0u) << r.err;
  }
  // The autoplayed game paid for itself: its credit was saved although its line was lost.
  std::ofstream(dir / "state.txt") << "state\n";
  const ChildResult check = run_game({"--script", (dir / "state.txt").string(), "--data-dir", data});
  ASSERT_EQ(check.exit_code, 0) << check.err;
  const nlohmann::json state = nlohmann::json::parse(lines_of(check.out).at(0));
  EXPECT_NE(state["saved"]["VuzOvir03_Credit"], 1000) << check.out;
}

}  // namespace
