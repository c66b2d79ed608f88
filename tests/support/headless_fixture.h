#pragma once
// The fixture every engine and game test builds on: a headless runtime over a fresh data
// folder (a real store), with the log captured.
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "platform/core/log.h"
#include "platform/runtime/headless.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "support/temp_dir.h"

namespace cptest {

class HeadlessTest : public ::testing::Test {
 protected:
  HeadlessTest() { pf::set_log_to_stderr(false); }

  // The runtime is made on first use, so a test may set options() before.
  pf::HeadlessRuntime& rt() {
    if (!rt_) {
      options_.data_dir = data_.path();
      rt_ = std::make_unique<pf::HeadlessRuntime>(options_);
      prepare(*rt_);
    }
    return *rt_;
  }
  pf::RuntimeOptions& options() { return options_; }
  // Called on each new runtime before anything is spawned on it.
  virtual void prepare(pf::HeadlessRuntime&) {}
  pf::Engine& engine() { return rt().engine(); }
  pf::Scene& scene() { return rt().scene(); }

  void step_frames(int n) { rt().step_frames(n); }
  void step_seconds(float s) { rt().step_seconds(s); }
  bool press(std::string_view control) { return rt().press(control); }
  bool release(std::string_view control) { return rt().release(control); }
  bool leave(std::string_view control) { return rt().leave(control); }
  bool click(std::string_view control) { return rt().click(control); }

  pf::Object* find(std::string_view name) { return scene().find(name); }
  pf::LogCapture& log() { return log_; }
  const std::filesystem::path& data_dir() const { return data_.path(); }
  // Drops the runtime (its store is closed), e.g. to reopen the same data folder.
  void restart() { rt_.reset(); }

 private:
  TempDir data_{"cp-test"};
  pf::LogCapture log_;
  pf::RuntimeOptions options_;
  std::unique_ptr<pf::HeadlessRuntime> rt_;
};

}  // namespace cptest
