#pragma once
// The command line of candy-pinball.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  std::optional<uint64_t> frames;  // stop after this many frames
  std::string screenshot;          // PNG written after the last frame
  uint64_t seed = 1;
  std::string data_dir;
  std::string lang;
  bool launch_lab = false;
  std::string ads = "fill";  // behaviour of the simulated ad networks
  std::string show_ad;        // "interstitial" or "rewarded": show one once it has loaded
  std::string script;         // scenario file played headless
  bool help = false;
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line is good
};

ParseResult parse_options(const std::vector<std::string>& args);
std::string usage();

}  // namespace app
