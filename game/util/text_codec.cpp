/*
 * Decodes and encodes UTF-8 one code point at a time and builds whole-text conversions on that
 * pair. next_code_point takes at least one byte per call and turns damaged input into U+FFFD, so
 * the loops that call it until pos reaches the end do finish. append_utf8 writes a code point
 * back, which makes sanitize_utf8 a decode followed by a re-encode. No state is kept between
 * calls.
 */
#include "game/util/text_codec.h"

#include <cstdint>

namespace text_codec {
namespace {

bool in_range(uint8_t b, uint8_t lo, uint8_t hi) { return b >= lo && b <= hi; }

}  // namespace

// pos must be below utf8.size() on entry: the lead byte is read without a check.
char32_t next_code_point(std::string_view utf8, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(utf8[i]); };
  const uint8_t lead = byte(pos++);
  if (lead < 0x80) return lead;

  int trail_count = 0;
  uint8_t lo = 0x80, hi = 0xBF;  // range of the first trail byte; later ones are 80..BF
  char32_t cp = 0;
  if (in_range(lead, 0xC2, 0xDF)) {
    trail_count = 1;
    cp = lead & 0x1F;
  } else if (in_range(lead, 0xE0, 0xEF)) {
    trail_count = 2;
    cp = lead & 0x0F;
    if (lead == 0xE0) lo = 0xA0;  // no overlong forms
    if (lead == 0xED) hi = 0x9F;  // no surrogates
  } else if (in_range(lead, 0xF0, 0xF4)) {
    trail_count = 3;
    cp = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    // Bytes 80..C1 and F5..FF cannot start a sequence, so one byte is used up.
    return kReplacement;
  }
  for (int i = 0; i < trail_count; ++i) {
    // The offending byte is not consumed and is read next as a lead: E2 82 41 gives U+FFFD, then
    // "A".
    if (pos >= utf8.size() || !in_range(byte(pos), lo, hi)) return kReplacement;
    // For E2 82 AC, cp goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (byte(pos++) & 0x3F);
    lo = 0x80;
    hi = 0xBF;
  }
  return cp;
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string sanitize_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) append_utf8(out, next_code_point(bytes, pos));
  return out;
}

std::string to_ascii(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t cp = next_code_point(utf8, pos);
    out += cp < 0x80 ? static_cast<char>(cp) : '?';
  }
  return out;
}

std::string from_ascii(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out) {
    if (static_cast<uint8_t>(c) > 0x7F) c = '?';
  }
  return out;
}

}  // namespace text_codec
