/*
 * Turns a Recording into text and back. The text has a first line with the magic and format
 * number, then header lines, a line "events", event lines that start with their frame number, and
 * an end line. write_recording puts out what it is given; parse_recording checks each line and
 * hands over a result only when the whole text has passed. Both use the same name tables, and a
 * change to the layout has to be made on both sides.
 */
#include "recording_file.h"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <sstream>
#include <string_view>

#include "game/data/g_data.h"
#include "options.h"
#include "platform/ads/ad_behaviour.h"

namespace app {
namespace {

// The stored values a recording carries. The recorder collects by this list through recorded_keys,
// and the parser refuses a saved line with a name outside it.
constexpr std::string_view kSavedKeys[] = {SaveKey::Credit, SaveKey::Candy, SaveKey::HiScore, SaveKey::AdsCnt};

std::string number(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));  // nine digits give the float back exactly
  return buf;
}

// Entry i here names entry i of kKeys: "space" is at 2 in both. The static_assert notices a
// missing entry but not two that are swapped. These words stand in the files, so renaming one
// makes recordings that use it unreadable.
constexpr const char* kKeyNames[] = {"other", "escape", "space", "enter", "f11", "pad-south", "pad-east", "pad-start",
                                     "up", "down", "left", "right", "tab", "back-tab"};
constexpr pf::Key kKeys[] = {pf::Key::Other,    pf::Key::Escape,  pf::Key::Space,   pf::Key::Enter, pf::Key::F11,
                             pf::Key::PadSouth, pf::Key::PadEast, pf::Key::PadStart, pf::Key::Up,   pf::Key::Down,
                             pf::Key::Left,     pf::Key::Right,   pf::Key::Tab,     pf::Key::BackTab};
static_assert(std::size(kKeyNames) == std::size(kKeys));
// In the order of the pf::PointerAction values, because the writer uses the enum value as the
// index and the parser casts the index back.
constexpr const char* kActions[] = {"down", "move", "up"};

// A key missing from the table is written as "other" and comes back as pf::Key::Other.
const char* key_name(pf::Key key) {
  for (size_t i = 0; i < std::size(kKeys); ++i)
    if (kKeys[i] == key) return kKeyNames[i];
  return "other";
}

bool valid_show_ad(const std::string& s) {
  return s.empty() || s == "interstitial" || s == "rewarded" || s == "banner";
}

// Splits at any whitespace, so a value in the file cannot hold a blank or be empty, while extra
// blanks and a carriage return at the line's end do no harm.
std::vector<std::string> words_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

template <class T>
bool integer(const std::string& s, T& out, int base = 10) {
  // from_chars stops at the first character it cannot use, so the end is compared as well: "12x"
  // yields 12 but is refused. A number too big for T fails through ec, and a minus sign is
  // accepted only for signed types.
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

bool real(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // strtof also takes "inf" and "nan" and turns an overflow into infinity; isfinite refuses all of
  // these. `out` is overwritten even when the answer is false.
  out = std::strtof(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

// A frame's time step as the runtime takes it: never more than its clamp, which the
// recorder applies before writing.
bool frame_step(const std::string& s, float& out, bool zero_allowed) {
  // A single frame may have taken no time, so a step event may be 0, but the base step in the
  // header may not.
  return real(s, out) && (zero_allowed ? out >= 0 : out > 0) && out <= pf::Runtime::kMaxFrameSeconds;
}

// Exactly 16 digits, which is what hash_text writes with its leading zeros; a shortened hash is
// refused.
bool hash_word(const std::string& s, uint64_t& out) { return s.size() == 16 && integer(s, out, 16); }

// One event line after its frame number; "" or what is wrong.
std::string parse_event(const std::vector<std::string>& w, RecordedEvent& e) {
  using K = RecordedEvent::Kind;
  // w[1] exists because EventReader::line has counted the words. Each branch tests the count again
  // before it reads further words, so a known event with too few or too many falls through to "not
  // an event".
  const std::string& c = w[1];
  const size_t n = w.size();
  if (c == "pointer" && n == 5) {
    e.kind = K::Pointer;
    // `a` ends as the index of the word and so as the enum value: "move" gives 1. Reaching the
    // table's size means that no word matched.
    size_t a = 0;
    while (a < std::size(kActions) && w[2] != kActions[a]) ++a;
    if (a == std::size(kActions)) return "a pointer goes down, move or up, not \"" + w[2] + "\"";
    e.pointer.action = static_cast<pf::PointerAction>(a);
    if (!real(w[3], e.pointer.canvas.x) || !real(w[4], e.pointer.canvas.y)) return "a pointer needs a canvas point";
  } else if (c == "key" && n == 4) {
    e.kind = K::Key;
    size_t k = 0;
    while (k < std::size(kKeyNames) && w[2] != kKeyNames[k]) ++k;
    if (k == std::size(kKeyNames)) return "no key named \"" + w[2] + "\"";
    e.key = kKeys[k];
    if (w[3] != "down" && w[3] != "up") return "a key goes down or up";
    e.down = w[3] == "down";
  } else if ((c == "background" || c == "foreground") && n == 2) {
    e.kind = c == "background" ? K::Background : K::Foreground;
  } else if (c == "ads" && n == 3) {
    e.kind = K::Ads;
    if (!pf::ads::parse_ad_profile(w[2])) return "no ad profile named \"" + w[2] + "\"";
    e.text = w[2];
  } else if (c == "step" && n == 3) {
    e.kind = K::Step;
    if (!frame_step(w[2], e.seconds, true)) return "a step needs a time in seconds, at most the frame clamp";
  } else if (c == "check" && n == 3) {
    e.kind = K::Check;
    if (!hash_word(w[2], e.hash)) return "a check needs a hash of 16 hex digits";
  } else {
    return "not an event: " + c;
  }
  return "";
}

// The first line: the magic words and this build's format, nothing else.
std::string check_first_line(const std::string& line) {
  // The line is compared as it stands, not split into words, so a trailing blank or carriage
  // return after the number is refused.
  const std::string magic = std::string(kRecordingMagic) + " ";
  if (line.rfind(magic, 0) != 0) return "not a candy-pinball recording";
  const std::string format = line.substr(magic.size());
  if (format.empty() || format.find_first_not_of("0123456789") != std::string::npos)
    return "not a candy-pinball recording: no format number in \"" + line + "\"";
  // Compared as text, so a number with leading zeros is a different format too.
  if (format != std::to_string(kRecordingVersion))
    return "a recording of format " + format + ", this build reads format " + std::to_string(kRecordingVersion);
  return "";
}

// The header lines a recording must have, in whatever order they come. Saved lines are not listed,
// as there may be none. Of a line given twice, the later value holds.
constexpr const char* kHeaderNames[] = {"rules", "seed", "lang", "ads", "show-ad", "auto-close", "step"};

// One header line; "" or what is wrong. `have` marks the keys seen, in kHeaderNames' order.
std::string parse_header(const std::vector<std::string>& w, const std::string& line, Recording& r, bool* have) {
  const std::string& k = w[0];
  if (k == "saved" && w.size() == 3) {
    int32_t v = 0;
    if (!recorded_key(w[1])) return "no saved value named \"" + w[1] + "\"";
    if (!integer(w[2], v)) return "a saved value needs a whole number";
    r.saved[w[1]] = v;
    return "";
  }
  if (w.size() != 2) return "not a header line: " + line;
  const std::string& v = w[1];
  size_t i = 0;
  while (i < std::size(kHeaderNames) && k != kHeaderNames[i]) ++i;
  if (i == std::size(kHeaderNames)) return "not a header line: " + line;
  have[i] = true;
  if (k == "rules") {
    if (uint64_t h = 0; !hash_word(v, h)) return "the rules need a hash of 16 hex digits";
    r.rules = v;
  } else if (k == "seed") {
    if (!integer(v, r.seed)) return "a seed needs a whole number";
  } else if (k == "lang") {
    r.lang = v;
  } else if (k == "ads") {
    if (!pf::ads::parse_ad_profile(v)) return "no ad profile named \"" + v + "\"";
    r.ads = v;
  } else if (k == "show-ad") {
    // The writer puts "none" for an empty show_ad, because an empty value would vanish when the
    // line is split and leave it one word short.
    r.show_ad = v == "none" ? "" : v;
    if (!valid_show_ad(r.show_ad)) return "show-ad needs interstitial, rewarded, banner or none";
  } else if (k == "auto-close") {
    if (v != "0" && v != "1") return "auto-close needs 0 or 1";
    r.auto_close = v == "1";
  } else if (!frame_step(v, r.step, false)) {
    // Only "step" can get here, since names outside kHeaderNames were turned away above. A name
    // added to that table needs a branch of its own before this one.
    return "a step needs a time in seconds, above 0 and at most the frame clamp";
  }
  return "";
}

// Reads the events after the header, up to the end line. Every kCheckEvery frames a check
// must come before any later event and before the end: a file that claims more frames than
// its checks cover is damaged, and the file's length bounds the replay's.
class EventReader {
 public:
  explicit EventReader(Recording& r) : r_(r) {}

  std::string line(const std::vector<std::string>& w) {
    if (w[0] == "end") return end(w);
    RecordedEvent e;
    if (w.size() < 2 || !integer(w[0], e.frame)) return "an event line starts with its frame number";
    // Equal frames are allowed, as several events may belong to one frame.
    if (e.frame < last_frame_) return "events out of frame order";
    if (const std::string why = parse_event(w, e); !why.empty()) return why;
    if (e.kind == RecordedEvent::Kind::Check) {
      // Were kCheckEvery 60, the first check would have to stand at 60 and the next at 120. Input
      // at frame 60 may come before or after the first check, but input at 61 without it is
      // refused as damage.
      if (e.frame != next_check_) return "a check at frame " + w[0] + ", not at " + std::to_string(next_check_);
      next_check_ += kCheckEvery;
    } else if (e.frame > next_check_) {
      return missing_check();
    }
    last_frame_ = e.frame;
    r_.events.push_back(std::move(e));
    return "";
  }
  bool ended() const { return ended_; }

 private:
  std::string end(const std::vector<std::string>& w) {
    if (w.size() != 3 || !integer(w[1], r_.frames) || !hash_word(w[2], r_.end_hash))
      return "the end line needs a frame count and a hash of 16 hex digits";
    // Events at the end frame itself are allowed: they are input noted after the last frame ran.
    if (r_.frames < last_frame_) return "the end comes before the last event";
    if (r_.frames > kMaxFrames) return "more frames than a run may have";
    // An end that falls on a check frame needs that check too, hence >=. With checks every 60
    // frames and the last one at 60, an end at 119 passes and one at 120 does not.
    if (r_.frames >= next_check_) return missing_check();
    ended_ = true;
    return "";
  }
  std::string missing_check() const {
    return "no check at frame " + std::to_string(next_check_) + " (damaged?)";
  }

  Recording& r_;
  uint64_t last_frame_ = 0;
  uint64_t next_check_ = kCheckEvery;
  bool ended_ = false;
};

}  // namespace

std::span<const std::string_view> recorded_keys() { return kSavedKeys; }

bool recorded_key(const std::string& key) {
  for (std::string_view k : kSavedKeys)
    if (k == key) return true;
  return false;
}

// 16 digits and the closing zero byte fill the buffer. The padding keeps small values at the
// length that hash_word demands.
std::string hash_text(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
  return buf;
}

std::string write_recording(const Recording& r) {
  std::ostringstream out;
  out << kRecordingMagic << " " << kRecordingVersion << "\n"
      << "rules " << r.rules << "\n"
      << "seed " << r.seed << "\n"
      << "lang " << r.lang << "\n"
      << "ads " << r.ads << "\n"
      << "show-ad " << (r.show_ad.empty() ? "none" : r.show_ad) << "\n"
      << "auto-close " << (r.auto_close ? 1 : 0) << "\n"
      << "step " << number(r.step) << "\n";
  for (const auto& [key, value] : r.saved) out << "saved " << key << " " << value << "\n";
  out << "events\n";
  // Written in the order held. The recorder adds events as the frames go by, which gives the
  // rising order that EventReader insists on.
  for (const RecordedEvent& e : r.events) {
    out << e.frame << " ";
    switch (e.kind) {
      case RecordedEvent::Kind::Pointer:
        out << "pointer " << kActions[static_cast<int>(e.pointer.action)] << " " << number(e.pointer.canvas.x) << " "
            << number(e.pointer.canvas.y);
        break;
      case RecordedEvent::Kind::Key: out << "key " << key_name(e.key) << (e.down ? " down" : " up"); break;
      case RecordedEvent::Kind::Background: out << "background"; break;
      case RecordedEvent::Kind::Foreground: out << "foreground"; break;
      case RecordedEvent::Kind::Ads: out << "ads " << e.text; break;
      case RecordedEvent::Kind::Step: out << "step " << number(e.seconds); break;
      case RecordedEvent::Kind::Check: out << "check " << hash_text(e.hash); break;
    }
    out << "\n";
  }
  out << "end " << r.frames << " " << hash_text(r.end_hash) << "\n";
  return out.str();
}

bool parse_recording(std::istream& in, Recording& out, std::string& error) {
  // Parsing fills a local copy, so `out` is left alone when the file is refused. EventReader keeps
  // a reference to it, and it is moved from only at the very end.
  Recording r;
  std::string line;
  int number = 0;
  // Returns false so that callers can return it directly. The number is that of the last line
  // read, so faults found after the loop are reported at the file's last line.
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  if (!std::getline(in, line)) {
    error = "the file is empty";
    return false;
  }
  ++number;
  if (const std::string why = check_first_line(line); !why.empty()) return fail(why);
  bool in_header = true;
  bool have[std::size(kHeaderNames)] = {};
  EventReader events(r);
  while (std::getline(in, line)) {
    ++number;
    const std::vector<std::string> w = words_of(line);
    // Blank lines and # comments are skipped after the first line, even behind the end line. The
    // first character can be read because no word is empty.
    if (w.empty() || w[0][0] == '#') continue;
    if (events.ended()) return fail("text after the end line");
    std::string why;
    if (!in_header) {
      why = events.line(w);
    } else if (w[0] == "events" && w.size() == 1) {
      // The first header name not seen is reported against the events line. This is also what lets
      // a replay rely on each header value having been read.
      for (size_t i = 0; i < std::size(kHeaderNames) && why.empty(); ++i)
        if (!have[i]) why = std::string("the header has no ") + kHeaderNames[i] + " line";
      in_header = false;
    } else {
      why = parse_header(w, line, r, have);
    }
    if (!why.empty()) return fail(why);
  }
  // getline stops in the same way at a read error and at the end of the file. Asked first, so that
  // a failing disk is not reported as a recording cut short.
  if (in.bad()) return fail("the file could not be read to its end");
  if (in_header) return fail("the recording has no events line");
  if (!events.ended()) return fail("the recording has no end line (cut short?)");
  out = std::move(r);
  return true;
}

}  // namespace app
