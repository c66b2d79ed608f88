/*
 * Drives the runtime from code instead of a window: time passes only in the frames a caller asks
 * for. The pointer calls look up a control where they need one, queue events at its centre or far
 * off the canvas, then run one frame to deliver them.
 */
#include "platform/runtime/headless.h"

#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/render/screenshot.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui_system.h"

namespace pf {

namespace {
// Far outside the canvas: a pointer here is over no control.
constexpr Vec2 kNowhere{-10000, -10000};

RuntimeOptions headless_defaults(RuntimeOptions o) {
  // Overrides whatever the caller asked for, so the runtime gets the silent audio system.
  o.real_audio = false;
  return o;
}
}  // namespace

HeadlessRuntime::HeadlessRuntime(RuntimeOptions options) : Runtime(headless_defaults(std::move(options))) {}

void HeadlessRuntime::step_frames(int frames) {
  for (int i = 0; i < frames; ++i) frame(kFrameSeconds);
}

void HeadlessRuntime::step_seconds(float seconds) {
  // Part frames round up, but the small allowance absorbs float error: 30.00002 frames stay 30,
  // while 30.5 become 31.
  step_frames(static_cast<int>(std::ceil(seconds / kFrameSeconds - 1e-4f)));
}

namespace {
Object* find_control(UiSystem& ui, std::string_view name) {
  Object* o = ui.find_control(name);
  // A hidden control counts as missing, so callers cannot press what is not shown.
  if (o && !o->shown()) o = nullptr;
  if (!o) log_warning("no shown control named " + std::string(name));
  return o;
}
}  // namespace

bool HeadlessRuntime::press(std::string_view control) {
  Object* o = find_control(ui(), control);
  if (!o) return false;
  const Vec2 at = ui().control_center(*o);
  // The move comes first so the pointer is already over the control when the press arrives; the
  // same frame handles both in order.
  post_pointer({PointerAction::Move, at});
  post_pointer({PointerAction::Down, at});
  frame(kFrameSeconds);
  return true;
}

bool HeadlessRuntime::release(std::string_view control) {
  Object* o = find_control(ui(), control);
  if (!o) return false;
  const Vec2 at = ui().control_center(*o);
  post_pointer({PointerAction::Move, at});
  post_pointer({PointerAction::Up, at});
  frame(kFrameSeconds);
  return true;
}

bool HeadlessRuntime::release_outside() {
  post_pointer({PointerAction::Move, kNowhere});
  post_pointer({PointerAction::Up, kNowhere});
  frame(kFrameSeconds);
  return true;
}

bool HeadlessRuntime::leave(std::string_view control) {
  // The name only decides whether the call succeeds; the pointer leaves for the same far point
  // whichever control is given.
  if (!find_control(ui(), control)) return false;
  post_pointer({PointerAction::Move, kNowhere});
  frame(kFrameSeconds);
  return true;
}

bool HeadlessRuntime::screenshot(const std::filesystem::path& file) {
  return pictures().write_png(file);
}

}  // namespace pf
