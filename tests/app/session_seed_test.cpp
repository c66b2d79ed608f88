// Each session a player plays draws its own seed unless one is given; headless runs keep
// their fixed one. A drawn seed is told (-v) and recorded, so the session can be replayed.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "options.h"
#include "session_seed.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"

namespace {

using cptest::ChildOptions;
using cptest::ChildResult;
using cptest::TempDir;

TEST(SessionSeed, AGivenSeedIsKeptAndOnlyAMissingOneIsDrawn) {
  int draws = 0;
  const auto entropy = [&] {
    ++draws;
    return uint64_t{0xfeedface12345678};
  };
  EXPECT_EQ(app::session_seed(app::parse_options({"--seed", "7"}).options, entropy), 7u);
  EXPECT_EQ(app::session_seed(app::parse_options({"--seed", "1"}).options, entropy), 1u) << "1 given is 1";
  EXPECT_EQ(draws, 0);
  EXPECT_EQ(app::session_seed(app::parse_options({}).options, entropy), 0xfeedface12345678u);
  EXPECT_EQ(draws, 1);
  // Two draws from the system agree only by a 2^-64 chance.
  EXPECT_NE(app::system_entropy(), app::system_entropy());
}

// The seed a run says it plays (its -v line), and the one its recording keeps.
struct SeedRun {
  std::optional<uint64_t> told;
  std::optional<uint64_t> recorded;
};

std::optional<uint64_t> FirstNumberAfter(const std::string& text, const std::regex& pattern) {
  std::smatch m;
  if (!std::regex_search(text, m, pattern)) return std::nullopt;
  return std::stoull(m[1].str());
}

SeedRun RunGame(std::vector<std::string> args, const std::optional<std::string>& display) {
  TempDir dir("seed");
  const auto rec = dir / "run.rec";
  args.insert(args.end(), {"--frames", "5", "-v", "--ads", "none", "--data-dir", dir.path().string(), "--record",
                           rec.string()});
  ChildOptions options;
  options.env = {{"DISPLAY", display},
                 {"WAYLAND_DISPLAY", std::nullopt},
                 {"SDL_VIDEODRIVER", display ? std::optional<std::string>("x11") : std::nullopt},
                 {"SDL_RENDER_DRIVER", "software"},
                 {"SDL_AUDIODRIVER", "dummy"}};
  const ChildResult r = cptest::run_child(CANDY_PINBALL, args, options);
  EXPECT_EQ(r.exit_code, 0) << r.err.substr(0, 2000);
  // A run meant for the window that found no display would be a headless one.
  EXPECT_EQ(r.out.find("no display found"), std::string::npos) << r.out;
  return {FirstNumberAfter(r.err, std::regex(R"(\[info\] seed (\d+))")),
          FirstNumberAfter(cptest::read_file(rec), std::regex(R"((?:^|\n)seed (\d+)\n)"))};
}

TEST(SessionSeed, WindowedSessionsDrawTheirOwnUnlessOneIsGiven) {
  cptest::VirtualDisplay display(800, 1000);
  if (!display.name()) GTEST_SKIP() << "no Xvfb to start";
  const SeedRun first = RunGame({}, display.name()), second = RunGame({}, display.name());
  ASSERT_TRUE(first.told && second.told);
  EXPECT_NE(*first.told, *second.told);
  EXPECT_EQ(first.recorded, first.told) << "the recording keeps the seed drawn";
  EXPECT_EQ(second.recorded, second.told);

  const SeedRun given = RunGame({"--seed", "7"}, display.name());
  EXPECT_EQ(given.told, 7u);
  EXPECT_EQ(given.recorded, 7u);
}

TEST(SessionSeed, HeadlessRunsKeepSeedOne) {
  for (int i = 0; i < 2; ++i) {
    const SeedRun headless = RunGame({"--headless"}, std::nullopt);
    EXPECT_EQ(headless.recorded, 1u);
    EXPECT_EQ(headless.told, 1u);
  }
  EXPECT_NE(app::usage().find("1 for --headless"), std::string::npos) << "--help says so";
}

}  // namespace
