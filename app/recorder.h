#pragma once
// Recording a run's input frame by frame, for --replay to play it again exactly.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "options.h"
#include "platform/runtime/runtime.h"
#include "recording_file.h"

namespace app {

// Whether a recording may be written at `path`: "" or why not. Only a new file, or a regular
// file that is a recording already (by its first line), is ever replaced: never a link, a
// device, a FIFO, a folder or a file of another kind, such as the saves or the log.
std::string record_target_problem(const std::string& path);

// Attached to a runtime before the game is set up, it notes everything the run's outcome
// depends on; finish() writes the file.
class Recorder : public pf::RunObserver {
 public:
  Recorder(pf::Runtime& rt, const Options& o, bool self_closing_ads);
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // The recorder of this runtime, if one is attached.
  static Recorder* of(pf::Runtime& rt);

  // A key as it reaches the app's handler; the pointer events the handler posts while the
  // scope lasts are its own doing and are not recorded again.
  class KeyScope {
   public:
    KeyScope(pf::Runtime& rt, pf::Key key, bool down);
    ~KeyScope();
    KeyScope(const KeyScope&) = delete;
    KeyScope& operator=(const KeyScope&) = delete;

   private:
    Recorder* recorder_;
  };
  void ads_profile(const std::string& profile);

  // Writes the recording with the state as it is now; false, with one line on `err`, when
  // the file could not be written.
  bool finish(std::ostream& err);

  void pointer_posted(const pf::PointerEvent& event) override;
  void frame_starting(float frame_seconds) override;
  void frame_ended() override;

 private:
  uint64_t input_frame() const { return frames_ + (in_frame_ ? 1 : 0); }
  void add(RecordedEvent e);

  pf::Runtime& rt_;
  std::string file_;
  Recording rec_;
  uint64_t frames_ = 0;
  bool in_frame_ = false;
  int quiet_ = 0;
  int device_listener_ = 0;
};

}  // namespace app
