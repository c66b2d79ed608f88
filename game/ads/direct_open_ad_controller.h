#pragma once
// Shows the app-open ad whenever the app comes back to the foreground, with the banner
// hidden until that ad is over.
#include <memory>
#include <string>

#include "game/ads/main_thread_handover.h"
#include "platform/ads/direct_sdk.h"
#include "platform/scene/component.h"

class DirectOpenAdController : public pf::Component {
 public:
  // Settings the controller keeps but does not use.
  bool IsTestMode = false;
  std::string android_OpenAds;
  std::string ios_OpenAds;

  // True from a return to the foreground until the banner has been ordered back.
  bool IsNeedCkBanner = false;

  void OnAppStateChanged(pf::ads::AppState state);

  void on_created() override;
  void on_update(float frame_seconds) override;
  bool awaits_time() const override { return false; }
  void on_destroyed() override;

 private:
  pf::ads::DirectSdk* sdk_ = nullptr;
  int listener_ = 0;
  std::unique_ptr<MainThreadHandover> handover_;
};
