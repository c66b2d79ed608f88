/*
 * Decodes UTF-8 in one pass: the lead byte sets how many continuation bytes are needed, and the
 * gathered value is checked before it is kept.
 */
#include "utf8.h"

namespace pf::detail {

std::u32string decode_utf8(std::string_view text) {
  constexpr char32_t kReplacement = 0xFFFD;
  // Smallest value allowed for each count of continuation bytes: C0 80 yields 0, below 0x80, and
  // is refused.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  std::u32string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int need;
    char32_t cp;
    if (lead < 0x80) {
      need = 0, cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      need = 1, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      need = 2, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      need = 3, cp = lead & 0x07;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    int got = 0;
    // Stops before a byte that does not continue the sequence, so it is read next as a lead: E2 82
    // 41 gives U+FFFD, then 'A'.
    while (got < need && i + 1 + got < text.size() &&
           (static_cast<unsigned char>(text[i + 1 + got]) & 0xC0) == 0x80) {
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + 1 + got]) & 0x3F);
      ++got;
    }
    i += 1 + static_cast<size_t>(got);
    // Cut-short sequences, overlong forms, surrogates and values past U+10FFFF.
    const bool ok = got == need && cp >= kMin[need] && !(cp >= 0xD800 && cp <= 0xDFFF) && cp <= 0x10FFFF;
    out.push_back(ok ? cp : kReplacement);
  }
  return out;
}

}  // namespace pf::detail
