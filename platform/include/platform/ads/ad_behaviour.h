#pragma once
// How the simulated ad networks behave: a named profile for players and tools, and the
// knobs behind it for tests. Loads and shows are timed in game seconds, so a seeded run
// repeats exactly.
#include <cstdint>
#include <optional>
#include <string_view>

namespace pf::ads {

enum class AdProfile {
  Fill,     // every load fills after a short latency, every show succeeds
  None,     // initialisation works, but no load ever fills
  Offline,  // initialisation fails
  Flaky,    // seeded random load and show failures, and results that come late
};

std::optional<AdProfile> parse_ad_profile(std::string_view name);
std::string_view ad_profile_name(AdProfile profile);

enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
inline constexpr int kAdFormatCount = 5;
std::string_view ad_format_name(AdFormat format);

struct AdBehaviour {
  AdProfile profile = AdProfile::Fill;
  uint64_t seed = 1;
  double init_seconds = 0.2;       // from initialise to its result
  double load_seconds = 0.5;       // from a load request to its result
  // Flaky: the chance that a load does not fill, that a show fails to open, and the
  // longest extra delay added to a result.
  double flaky_load_failure = 0.35;
  double flaky_show_failure = 0.25;
  double flaky_late_seconds = 3.0;
  // A full-screen ad's countdown; a rewarded format rewards when it ends.
  double interstitial_seconds = 3.0;
  double rewarded_seconds = 5.0;
  double app_open_seconds = 2.0;
  // Closes a full-screen ad this long after its countdown, as a viewer would (headless
  // runs); negative: only the close control (or a test) closes it.
  double auto_close_after = 0.5;
};

// The defaults for a profile; headless runs close their ads by themselves.
AdBehaviour behaviour_for(AdProfile profile, uint64_t seed, bool auto_close);

}  // namespace pf::ads
