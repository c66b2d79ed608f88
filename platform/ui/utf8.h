#pragma once
#include <string>
#include <string_view>

namespace pf::detail {

// Code points of UTF-8 text; every malformed sequence becomes U+FFFD.
std::u32string decode_utf8(std::string_view text);

}  // namespace pf::detail
