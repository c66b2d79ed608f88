#pragma once
// Text conversions behind byte-list packing and the cipher. Texts in memory are UTF-8;
// the conversions never fail: what a target cannot hold becomes "?" (or U+FFFD when the
// target is UTF-8), so a result never depends on the locale or on the input being valid.
#include <cstddef>
#include <string>
#include <string_view>

namespace text_codec {

inline constexpr char32_t kReplacement = 0xFFFD;

// The code point starting at `pos`, advancing `pos` past it. An ill-formed sequence reads
// as one U+FFFD per maximal ill-formed subpart (at least one byte), as Unicode recommends.
char32_t next_code_point(std::string_view utf8, std::size_t& pos);
void append_utf8(std::string& out, char32_t cp);
// Well-formed UTF-8 with every ill-formed subpart replaced by U+FFFD.
std::string sanitize_utf8(std::string_view bytes);

// Big5 (code page 950) encoding of the whole characters of `utf8` that fit in `max_bytes`;
// a character that would be cut is left out. Unrepresentable characters become "?".
std::string to_big5(std::string_view utf8, std::size_t max_bytes = std::string::npos);
// UTF-8 text of Big5 bytes; each invalid or unmapped sequence becomes "?".
std::string from_big5(std::string_view big5);

// 7-bit ASCII, one byte per character; anything else becomes "?".
std::string to_ascii(std::string_view utf8);
std::string from_ascii(std::string_view bytes);

}  // namespace text_codec
