// Bodies to come.
#include "platform/ads/direct_sdk.h"
#include "platform/ads/mediation_sdk.h"

namespace pf::ads {
class SdkThread {};
class FullScreenShow {};
class BannerStrip {};
struct DirectSdk::Timed {};
// Ignores its text and gives the empty optional for each input, so a caller has to handle the case
// of no profile.
std::optional<AdProfile> parse_ad_profile(std::string_view) { return std::nullopt; }
std::string_view ad_profile_name(AdProfile) { return ""; }
std::string_view ad_format_name(AdFormat) { return ""; }
AdBehaviour behaviour_for(AdProfile, uint64_t, bool) { return {}; }
// The generator is seeded from the parameter b, not from behaviour_, so the result does not depend
// on the order in which the two members are declared.
MediationSdk::MediationSdk(AdBehaviour b) : behaviour_(b), rng_(b.seed) {}
MediationSdk::~MediationSdk() = default;
void MediationSdk::on_update(float) {}
void MediationSdk::on_destroyed() {}
DirectSdk::DirectSdk(AdBehaviour b, DirectSdkOptions o) : behaviour_(b), options_(o), rng_(b.seed) {}
DirectSdk::~DirectSdk() = default;
void DirectSdk::on_start() {}
void DirectSdk::on_update(float) {}
void DirectSdk::on_destroyed() {}
}  // namespace pf::ads
