// candy-launchlab: the launch lab on its own, for quick runs while tuning the board.
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/game_resources.h"
#include "game/games.h"
#include "lab/launch_lab.h"
#include "platform/core/log.h"
#include "rules_id.h"

namespace {

// Whole games are played per board, so the bounds keep every count well inside an int.
constexpr uint64_t kMaxLaunches = 10'000'000;
constexpr uint64_t kMaxBoards = 1'000;

// Built before main runs, because the board names are joined in from games::Choices; Choices must
// therefore not depend on globals of another source file that are set up at run time. The ranges
// in the text are typed by hand: change them together with kMaxLaunches, kMaxBoards and the 1024
// given for --jobs.
const std::string kUsage =
    "usage: candy-launchlab [options]\n"
    "  --launches N        launches in all, at least (1 to 10000000, default 2000)\n"
    "  --boards B          independent boards, seeds S, S+1, ... (1 to 1000, default: one per job)\n"
    "  --jobs J            threads the boards are played on (1 to 1024, default: all cores)\n"
    "  --seed S            seed of the first board (default 1)\n"
    "  --board NAME        the game whose screen is played: " + games::Choices(true) + "\n" +
    "  --picture FILE      write a picture of the first board after its first game (PNG)\n"
    "  --resources DIR     the game's resource folder (default: as candy-pinball finds it)\n"
    "  -v, --verbose       show info lines too, not only warnings and errors\n"
    "  --help              show this text\n"
    "  --version           show the version, the rules id and the build date\n"
    "exit status: 0 every ball came to rest; 1 a ball stuck or left the board, or a board\n"
    "could not finish its games; 2 a bad command line or resource folder\n";

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  LaunchLabOptions options;
  bool verbose = false;
  std::string resources;
  cli::Args in(args);
  // A null pointer ends the loop. An option whose value is refused keeps its earlier setting and
  // reading goes on; cli::finish decides after the loop whether the program stops. An option given
  // twice takes the later value.
  while (const std::string* a = in.next()) {
    if (*a == "--launches") {
      // The cast relies on the upper bound: 10000000 is far below 2147483647, the largest 32-bit
      // int.
      if (auto n = in.number(1, kMaxLaunches)) options.launches = static_cast<int>(*n);
    } else if (*a == "--boards") {
      if (auto n = in.number(1, kMaxBoards)) options.boards = static_cast<int>(*n);
    } else if (*a == "--jobs") {
      if (auto n = in.number(1, 1024)) options.jobs = static_cast<int>(*n);
    } else if (*a == "--seed") {
      if (auto n = in.number()) options.first_seed = *n;
    } else if (*a == "--board") {
      // The choice is made from games::Names, so Find is asked only for a listed name.
      if (auto v = in.choice(games::Names())) options.board = games::Find(*v);
    } else if (*a == "--picture") {
      if (auto v = in.text("a path")) options.picture = *v;
    } else if (*a == "--resources") {
      if (auto v = in.text("a folder")) resources = *v;
    } else if (*a == "--verbose" || *a == "-v") {
      verbose = true;
    } else {
      in.unknown();
    }
  }
  // As candy-pinball does: the terminal has what went wrong, the rest only when asked.
  pf::set_stderr_level(verbose ? pf::LogLevel::Info : pf::LogLevel::Warning);
  // Comes before the resource lookup, so a command line that ends the program here needs no
  // resource folder.
  if (const auto rc = cli::finish(in, {"candy-launchlab", kUsage, app::rules_id()})) return *rc;
  if (!cli::use_game_resources("candy-launchlab", resources, std::cerr)) return cli::kBadCommandLineExit;
  return RunLaunchLab(options);
}
