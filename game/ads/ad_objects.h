#pragma once
// The long-lived advertising objects: the two simulated networks, the Ads holder (with the
// mediation controller), the direct controller and the foreground controller, on one
// object that keeps across screens. The app builds it once, before the first screen.
#include <cstdint>
#include <optional>

#include "platform/ads/ad_behaviour.h"
#include "platform/scene/object_ref.h"

namespace pf {
struct Engine;
}

struct AdObjectsSetup {
  pf::ads::AdProfile profile = pf::ads::AdProfile::Fill;
  uint64_t seed = 1;
  // Headless runs: shown ads close by themselves after their countdown.
  bool auto_close = true;
  // Tests: every knob of the networks instead of the profile's defaults.
  std::optional<pf::ads::AdBehaviour> behaviour;
  // Tests: let the direct network's thread run freely, pausing up to this long (in
  // microseconds) before each callback.
  bool wait_for_callbacks = true;
  int callback_jitter_us = 0;
};

inline constexpr const char* kAdObjectsName = "AdsObjects";

pf::ObjectRef AddAdObjects(pf::Engine& engine, const AdObjectsSetup& setup = {});
