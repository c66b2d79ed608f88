/*
 * Watches a running game, collects what a replay needs and writes it out in one go. The
 * constructor notes the starting conditions; from then on the runtime's callbacks, KeyScope and
 * ads_profile add events stamped with the frame they belong to, and every kCheckEvery frames a
 * hash of the state joins them. The file is not written before finish(), which swaps it in through
 * a temporary one. in_frame_ and quiet_ hold back events that a replay brings about by itself.
 */
#include "recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>

#include "platform/device/device.h"
#include "platform/runtime/headless.h"
#include "platform/store/preference_store.h"
#include "rules_id.h"
#include "state_hash.h"

namespace app {
namespace {

// The language as a code the device takes back as an override; "other" for none we know.
std::string language_code(pf::Language l) {
  switch (l) {
    case pf::Language::ChineseTraditional: return "zh_TW";
    case pf::Language::Chinese: return "zh";
    case pf::Language::ChineseSimplified: return "zh_CN";
    case pf::Language::English: return "en";
    case pf::Language::Other: break;
  }
  return "other";
}

// Whether the regular file at `path` starts as a recording does.
bool starts_as_recording(const std::string& path) {
  // The caller has already looked at the path, but it may have changed since. O_NONBLOCK keeps a
  // FIFO from hanging the open, O_NOFOLLOW refuses a link, and O_NOCTTY keeps a terminal from
  // becoming the controlling one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  // The space is part of the comparison, so a longer word that merely begins like the magic does
  // not count.
  const std::string magic = std::string(kRecordingMagic) + " ";
  std::string head(magic.size(), '\0');
  size_t got = 0;
  while (got < head.size()) {
    // A read may bring fewer bytes than asked for, hence the loop; 0 is the end of the file. A
    // file shorter than the magic, an empty one included, is no recording.
    const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  return got == head.size() && head == magic;
}

// One write may take only part of the text, so the next goes on from `done`. An interrupted call
// is repeated.
bool write_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Whole or not at all: the text goes to a new file beside `file`, which then takes its place.
std::string write_replacing(const std::string& file, const std::string& text) {
  // The temporary file lies in the same folder because rename can only replace a file within one
  // filesystem. mkstemp fills in the X's in place and creates the file for its owner alone, which
  // is why fchmod follows.
  std::string tmp = file + ".XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return std::strerror(errno);
  bool ok = ::fchmod(fd, 0644) == 0 && write_all(fd, text);
  // errno is kept before close can overwrite it. A failing close counts too, as some filesystems
  // report a failed write only then.
  int code = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) ok = false, code = errno;
  // Checked again: what stands at the path may have changed during the run.
  std::string why = ok ? record_target_problem(file) : std::string(std::strerror(code));
  if (why.empty() && ::rename(tmp.c_str(), file.c_str()) != 0) why = std::strerror(errno);
  // After any failure the temporary file goes, and what stood at the target is left as it was.
  if (!why.empty()) ::unlink(tmp.c_str());
  return why;
}

}  // namespace

std::string record_target_problem(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    // ENOENT is the good case, a new file, but it also comes up when the folder is missing, so the
    // folder is looked at separately. A bare name such as "run.rec" has an empty parent and means
    // the current folder.
    if (errno != ENOENT) return std::strerror(errno);
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) return "its folder does not exist";
    return "";
  }
  if (S_ISLNK(st.st_mode)) return "it is a link";
  if (S_ISDIR(st.st_mode)) return "it is a folder";
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  if (!starts_as_recording(path)) return "it is a file of another kind, not a recording";
  return "";
}

Recorder::Recorder(pf::Runtime& rt, const Options& o, bool self_closing_ads) : rt_(rt), file_(o.record) {
  rec_.rules = rules_id();
  rec_.seed = o.seed;
  rec_.lang = language_code(rt.device().system_language().language);
  rec_.ads = o.ads;
  rec_.show_ad = o.show_ad;
  rec_.auto_close = self_closing_ads;
  // A frame of exactly this length needs no step event in the file.
  rec_.step = pf::HeadlessRuntime::kFrameSeconds;
  // A key that is absent is left out and not stored as 0, so the replay's store lacks it as well.
  for (std::string_view key : recorded_keys())
    if (rt.store().has_key(key)) rec_.saved[std::string(key)] = rt.store().get_int(key);
  rt.set_observer(this);
  // Only the changes that come from outside the frame: what a frame's own work sets off
  // happens again by itself in a replay.
  device_listener_ = rt.device().add_app_state_listener([this](bool background) {
    if (in_frame_) return;
    RecordedEvent e;
    e.kind = background ? RecordedEvent::Kind::Background : RecordedEvent::Kind::Foreground;
    add(e);
  });
}

// The observer is cleared only if it is still this recorder, so one attached later stays. The
// runtime must outlive the recorder.
Recorder::~Recorder() {
  rt_.device().remove_app_state_listener(device_listener_);
  if (rt_.observer() == this) rt_.set_observer(nullptr);
}

Recorder* Recorder::of(pf::Runtime& rt) { return dynamic_cast<Recorder*>(rt.observer()); }

// Stamps input with the number of frames a replay must have done before applying it. After 10
// frames, input between frames gets 10; input posted during the eleventh frame gets 11. Checks
// bring their own number.
void Recorder::add(RecordedEvent e) {
  if (e.kind != RecordedEvent::Kind::Check) e.frame = input_frame();
  rec_.events.push_back(std::move(e));
}

// The key is added before quiet_ goes up. quiet_ is a count, so scopes may nest. Without a
// recorder on the runtime the scope does nothing, and callers need not ask first.
Recorder::KeyScope::KeyScope(pf::Runtime& rt, pf::Key key, bool down) : recorder_(Recorder::of(rt)) {
  if (!recorder_) return;
  RecordedEvent e;
  e.kind = RecordedEvent::Kind::Key;
  e.key = key;
  e.down = down;
  recorder_->add(e);
  ++recorder_->quiet_;
}

Recorder::KeyScope::~KeyScope() {
  if (recorder_) --recorder_->quiet_;
}

void Recorder::ads_profile(const std::string& profile) {
  RecordedEvent e;
  e.kind = RecordedEvent::Kind::Ads;
  e.text = profile;
  add(e);
}

void Recorder::pointer_posted(const pf::PointerEvent& event) {
  if (quiet_ > 0) return;
  RecordedEvent e;
  e.kind = RecordedEvent::Kind::Pointer;
  e.pointer = event;
  add(e);
}

void Recorder::frame_starting(float frame_seconds) {
  // The runtime plays no more than its clamp of a frame: the file keeps what was played.
  const float played = std::clamp(frame_seconds, 0.0f, pf::Runtime::kMaxFrameSeconds);
  // Compared by bits, so that even a difference that == would pass over, such as the sign of a
  // zero, is written down.
  if (std::bit_cast<uint32_t>(played) != std::bit_cast<uint32_t>(rec_.step)) {
    RecordedEvent e;
    e.kind = RecordedEvent::Kind::Step;
    e.seconds = played;
    add(e);
  }
  // Set after the step event is added: the event must carry the count of frames done so far, or
  // the replay would give the step to the following frame.
  in_frame_ = true;
}

void Recorder::frame_ended() {
  in_frame_ = false;
  ++frames_;
  if (frames_ % kCheckEvery != 0) return;
  RecordedEvent e;
  e.kind = RecordedEvent::Kind::Check;
  e.frame = frames_;
  e.hash = state_hash(rt_);
  add(e);
}

// The hash is taken at the moment of the call, so nothing may change the game between its last
// frame and this.
bool Recorder::finish(std::ostream& err) {
  rec_.frames = frames_;
  rec_.end_hash = state_hash(rt_);
  if (const std::string why = write_replacing(file_, write_recording(rec_)); !why.empty()) {
    err << "candy-pinball: could not write the recording " << file_ << ": " << why << "\n";
    return false;
  }
  return true;
}

}  // namespace app
