/*
 * Converts ad profiles to and from their short text names, gives formats a readable name, and
 * fills in the settings a test network runs with.
 */
#include "platform/ads/ad_behaviour.h"

namespace pf::ads {

std::optional<AdProfile> parse_ad_profile(std::string_view name) {
  if (name == "fill") return AdProfile::Fill;
  if (name == "none") return AdProfile::None;
  if (name == "offline") return AdProfile::Offline;
  if (name == "flaky") return AdProfile::Flaky;
  // The match is exact and case-sensitive, so "Fill" and "" both end here and the caller picks the
  // fallback.
  return std::nullopt;
}

std::string_view ad_profile_name(AdProfile profile) {
  switch (profile) {
    case AdProfile::Fill: return "fill";
    case AdProfile::None: return "none";
    case AdProfile::Offline: return "offline";
    case AdProfile::Flaky: return "flaky";
  }
  // Reached when the value is none of the enumerators, such as one cast from an integer.
  return "fill";
}

std::string_view ad_format_name(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "Banner";
    case AdFormat::Interstitial: return "Interstitial";
    case AdFormat::Rewarded: return "Rewarded video";
    case AdFormat::RewardedInterstitial: return "Rewarded interstitial";
    case AdFormat::AppOpen: return "App open";
  }
  return "Ad";
}

AdBehaviour behaviour_for(AdProfile profile, uint64_t seed, bool auto_close) {
  AdBehaviour b;
  b.profile = profile;
  b.seed = seed;
  // The same value the networks pass for a show that is held open.
  if (!auto_close) b.auto_close_after = -1;
  return b;
}

}  // namespace pf::ads
