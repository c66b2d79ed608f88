#pragma once
// The app's one app-open ad: loaded for a unit, usable for less than four hours after the
// load, shown on request; NowShowStep tells how far the last show got.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "game/ads/main_thread_handover.h"
#include "platform/ads/direct_sdk.h"

namespace pf {
struct Engine;
}

class AppOpenAdManager {
 public:
  using UtcClock = std::function<std::chrono::system_clock::time_point()>;

  // The manager of the run of `engine`, made on first use and kept by its session.
  static AppOpenAdManager& Instance(const pf::Engine& engine);

  // An ad is held and now - loadTime is strictly less than four hours.
  bool IsAdAvailable() const;
  // 0 nothing yet, 1 show started, 2 on screen, 3 closed, 4 failed to open, 99 nothing to
  // show, 999 the last load failed.
  int IsShowIngAd() const { return NowShowStep; }
  void LoadAd(const std::string& adUnitId);
  void ShowAdIfAvailable();
  void RegisterEventHandlers(const std::shared_ptr<pf::ads::DirectAd>& ad);

  // The network it loads from; its callbacks come back through the main-thread queue.
  void Attach(pf::ads::DirectSdk* sdk, pf::MainThreadQueue* main_queue);
  void Detach();
  // The time source of loadTime and of the availability test (UTC).
  void SetClock(UtcClock clock);
  const std::string& UnitId() const { return AD_UNIT_ID; }

 private:
  AppOpenAdManager();

  std::string AD_UNIT_ID = "direct-test/app-open-0005";
  std::shared_ptr<pf::ads::DirectAd> appOpenAd;
  std::chrono::system_clock::time_point loadTime{};
  int NowShowStep = 0;

  pf::ads::DirectSdk* sdk_ = nullptr;
  std::unique_ptr<MainThreadHandover> handover_;
  UtcClock clock_;
};
