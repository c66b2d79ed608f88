// Reads arbitrary bytes as a recording and checks what the player relies on: a recording
// that reads has its events in frame order, a check every 60 frames up to its end and
// nothing past it, steps within the frame clamp and only the saved keys a run starts from,
// and writes back to a text that reads as the same recording; one that does not names a
// line of the input.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/recording_file.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  int lines = 1;
  for (char c : text) lines += c == '\n';

  std::istringstream in(text);
  app::Recording r;
  std::string error;
  if (!app::parse_recording(in, r, error)) {
    if (error == "the file is empty") return 0;
    check(error.rfind("line ", 0) == 0);
    const int number = std::atoi(error.c_str() + 5);
    check(number >= 1 && number <= lines);
    return 0;
  }
  uint64_t last = 0, next_check = app::kCheckEvery;
  for (const app::RecordedEvent& e : r.events) {
    check(e.frame >= last && e.frame <= r.frames);
    last = e.frame;
    if (e.kind == app::RecordedEvent::Kind::Check) {
      check(e.frame == next_check);
      next_check += app::kCheckEvery;
    }
    if (e.kind == app::RecordedEvent::Kind::Step)
      check(e.seconds >= 0 && e.seconds <= pf::Runtime::kMaxFrameSeconds);
  }
  check(next_check > r.frames);
  check(r.step > 0 && r.step <= pf::Runtime::kMaxFrameSeconds);
  for (const auto& [key, value] : r.saved) check(app::recorded_key(key));

  // Written and read again, it is the same text.
  const std::string written = app::write_recording(r);
  std::istringstream again(written);
  app::Recording back;
  check(app::parse_recording(again, back, error));
  check(app::write_recording(back) == written);
  return 0;
}
