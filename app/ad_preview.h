#pragma once
// --show-ad: asks the direct network for one test interstitial, rewarded video or banner
// through its status board, as soon as one has loaded, so the advertisement can be looked at.
#include <string>

#include "platform/scene/component.h"

namespace app {

class AdPreview : public pf::Component {
 public:
  explicit AdPreview(std::string format) : format_(std::move(format)) {}
  void on_update(float frame_seconds) override;
  bool asked() const { return asked_; }

 private:
  std::string format_;
  bool asked_ = false;
};

}  // namespace app
