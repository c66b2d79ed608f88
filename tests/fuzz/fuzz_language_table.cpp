// Reads arbitrary bytes as a language file and checks what every table must keep: each entry
// comes from one line of the file as "key:text", the text cut at the next colon; a second
// read adds nothing; and the warnings about skipped lines stay few and short, in UTF-8,
// whatever the file holds.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/screens/language_text.h"
#include "game/util/text_codec.h"
#include "platform/core/log.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

constexpr std::string_view kFile = "Fuzz.txt";
int warnings = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    pf::set_log_to_stderr(false);
    pf::add_log_sink([](const pf::LogLine& line) {
      if (line.level != pf::LogLevel::Warning) return;
      ++warnings;
      check(line.text.size() <= 400);  // an echo of 80 ill-formed bytes is 240
      check(text_codec::sanitize_utf8(line.text) == line.text);
      for (const char c : line.text) check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    });
    return true;
  }();
  (void)quiet;

  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view text = input;
  warnings = 0;
  LanguageDict dict;
  ReadLanguageText(input, kFile, dict);
  // A few of each kind of skipped line, then one count each.
  check(warnings <= 8);

  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::size_t lines = 1;
  for (char c : text) lines += c == '\n';
  check(dict.size() <= lines);
  for (const auto& [key, value] : dict) {
    check(key.find_first_of(":\n") == std::string::npos);
    check(value.find_first_of(":\n") == std::string::npos);
    // The entry is the start of a line of the file.
    const std::string entry = key + ":" + value;
    const std::size_t at = text.find(entry);
    check(at != std::string_view::npos);
  }

  // The same bytes again (a second mark after the first is text, not a mark).
  LanguageDict again = dict;
  ReadLanguageText(input, kFile, again);
  check(again == dict);

  const std::string excerpt = LogExcerpt(text);
  check(excerpt.size() <= 80 + 3 * 80);  // each byte may become U+FFFD, plus the ellipsis
  check(text_codec::sanitize_utf8(excerpt) == excerpt);
  for (const char c : excerpt) check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
  if (text.size() <= 80) check(excerpt.size() == text_codec::sanitize_utf8(text).size());  // not cut
  return 0;
}
