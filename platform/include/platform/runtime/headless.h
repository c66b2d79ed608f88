#pragma once
// A runtime stepped frame by frame with a fixed frame time, seeded, silent and without a
// display. Tests and tools drive it; pointer events are injected on named controls.
#include <filesystem>
#include <string_view>

#include "platform/runtime/runtime.h"

namespace pf {

class Object;

class HeadlessRuntime : public Runtime {
 public:
  static constexpr float kFrameSeconds = 1.0f / 60.0f;

  explicit HeadlessRuntime(RuntimeOptions options = {});

  void step_frames(int frames);
  // Whole frames covering at least `seconds` of game time.
  void step_seconds(float seconds);

  // Pointer events on the shown control with this object name, each followed by one
  // frame. False (and a warning line) when no such control is shown.
  bool press(std::string_view control);
  bool release(std::string_view control);   // releases over the control: a click
  bool release_outside();                   // releases away from every control
  bool leave(std::string_view control);     // the pointer moves off the control
  bool click(std::string_view control) { return press(control) && release(control); }

  // Draws the current frame into a PNG without a display.
  bool screenshot(const std::filesystem::path& file);
};

}  // namespace pf
