// Big5 through glibc's iconv "CP950" table (which has the euro sign at A3E1). No
// //TRANSLIT or //IGNORE suffix: those depend on the locale; we substitute "?" ourselves.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <optional>

#include "game/util/text_codec.h"
#include "platform/core/log.h"

namespace text_codec {
namespace {

// One iconv descriptor per conversion call: a descriptor carries shift state and must not
// be shared between threads, and opening one is cheap next to the text it converts.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (!ok()) {
      static std::once_flag reported;
      std::call_once(reported,
                     [] { pf::log_error("Big5 conversion unavailable: non-ASCII text becomes \"?\""); });
    }
  }
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    return cd_;
  }

 private:
  iconv_t cd_;
};

// Lead and trail bytes of the two-byte characters of the table.
bool is_lead(uint8_t b) { return b >= 0xA1 && b <= 0xF9; }
bool is_high_trail(uint8_t b) { return b >= 0xA1 && b <= 0xFE; }

// Encodes one well-formed UTF-8 character; 0 bytes written means it has no Big5 form.
std::size_t encode_one(Converter& enc, std::string_view ch, char (&out)[8]) {
  if (!enc.ok()) return 0;
  char* in = const_cast<char*>(ch.data());
  std::size_t in_left = ch.size();
  char* op = out;
  std::size_t out_left = sizeof out;
  if (iconv(enc.get(), &in, &in_left, &op, &out_left) == static_cast<std::size_t>(-1)) return 0;
  return in_left == 0 ? static_cast<std::size_t>(op - out) : 0;
}

}  // namespace

std::string to_big5(std::string_view utf8, std::size_t max_bytes) {
  std::string out;
  out.reserve(std::min(utf8.size(), max_bytes));
  // Opened on the first character that needs it: plain ASCII never asks iconv.
  std::optional<Converter> enc;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::size_t start = pos;
    const char32_t cp = next_code_point(utf8, pos);
    char buf[8];
    std::size_t n = 1;
    if (cp < 0x80) {
      buf[0] = static_cast<char>(cp);
    } else {
      // A replaced (ill-formed) sequence has no Big5 form either.
      if (cp != kReplacement && !enc) enc.emplace("CP950", "UTF-8");
      n = cp == kReplacement ? 0 : encode_one(*enc, utf8.substr(start, pos - start), buf);
      if (n == 0) {
        buf[0] = '?';
        n = 1;
      }
    }
    if (n > max_bytes - out.size()) break;  // whole characters only
    out.append(buf, n);
  }
  return out;
}

std::string from_big5(std::string_view big5) {
  std::string out;
  Converter dec("UTF-8", "CP950");
  if (!dec.ok()) return from_ascii(big5);
  iconv_t cd = dec.get();
  char* in = const_cast<char*>(big5.data());
  std::size_t in_left = big5.size();
  char buf[256];
  while (in_left > 0) {
    char* op = buf;
    std::size_t out_left = sizeof buf;
    const std::size_t r = iconv(cd, &in, &in_left, &op, &out_left);
    const int err = errno;
    out.append(buf, static_cast<std::size_t>(op - buf));
    if (r != static_cast<std::size_t>(-1)) break;
    if (err == E2BIG && op != buf) continue;
    if (err != EILSEQ) {  // EINVAL: a lead byte cut off at the end; anything else: stop
      out += '?';
      break;
    }
    // An unmapped pair of a lead and a high trail byte is one bad character; an ASCII
    // byte after a lead is kept, so one bad byte never swallows the next letter.
    std::size_t skip = 1;
    if (in_left >= 2 && is_lead(static_cast<uint8_t>(in[0])) && is_high_trail(static_cast<uint8_t>(in[1])))
      skip = 2;
    out += '?';
    in += skip;
    in_left -= skip;
    cd = dec.get();
  }
  return out;
}

}  // namespace text_codec
