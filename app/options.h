#pragma once
// The command line of candy-pinball.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace app {

// The most frames one run may ask for: a frame counter that fits every loop (over a year
// of game time at 60 frames a second).
inline constexpr uint64_t kMaxFrames = 2147483647;
// The most games one self-playing run may ask for.
inline constexpr uint64_t kMaxGames = 100000;

struct Options {
  bool headless = false;
  std::optional<uint64_t> frames;  // stop after this many frames
  std::string screenshot;          // PNG written after the last frame
  uint64_t seed = 1;       // headless runs, scenarios and the lab start from this
  bool seed_given = false;  // --seed was on the command line
  std::string data_dir;
  std::string resources;  // the resource folder; empty: the usual search
  std::string lang;
  bool launch_lab = false;
  uint32_t jobs = 0;  // the lab's threads; 0: one per core
  std::string board = "candy";  // the game the lab plays: "candy" or "score"
  std::string autoplay;            // "candy" or "score": play by itself
  std::optional<uint64_t> games;   // with autoplay: how many games (default 1)
  std::string ads = "fill";  // behaviour of the simulated ad networks
  std::string show_ad;        // "interstitial", "rewarded" or "banner": show one once loaded
  std::string script;         // scenario file played headless
  std::string record;         // write the run's input and outcome to this file
  std::string replay;         // play the recording in this file and check its outcome
  bool verbose = false;       // info lines on the terminal too, not only in the log file
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line is good
  cli::Asked asked = cli::Asked::run;  // --help or --version instead of a run
};

ParseResult parse_options(const std::vector<std::string>& args);
std::string usage();

}  // namespace app
