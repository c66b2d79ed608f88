#include "game/screens/language_text.h"

#include "game/util/text_codec.h"
#include "platform/core/log.h"

namespace {

constexpr size_t kMaxExcerpt = 80;
// Skipped lines are echoed one by one up to here, then counted in one line: a file of
// garbage would otherwise log a line for each of its lines.
constexpr int kMaxEchoedSkips = 3;

class SkipReport {
 public:
  SkipReport(std::string_view file, std::string one, std::string many)
      : file_(file), one_(std::move(one)), many_(std::move(many)) {}
  ~SkipReport() {
    if (count_ > kMaxEchoedSkips)
      pf::log_warning("language file " + std::string(file_) + ": " +
                      std::to_string(count_ - kMaxEchoedSkips) + " more " +
                      (count_ - kMaxEchoedSkips == 1 ? one_ : many_));
  }
  SkipReport(const SkipReport&) = delete;
  SkipReport& operator=(const SkipReport&) = delete;

  void add(const std::string& line) {
    if (++count_ <= kMaxEchoedSkips) pf::log_warning("language file " + std::string(file_) + ": " + line);
  }

 private:
  std::string_view file_;
  std::string one_, many_;
  int count_ = 0;
};

}  // namespace

std::string LogExcerpt(std::string_view text) {
  size_t cut = text.size();
  if (cut > kMaxExcerpt) {
    cut = kMaxExcerpt;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  }
  std::string out = text_codec::sanitize_utf8(text.substr(0, cut));
  // Control characters would act on the terminal that shows the log.
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return cut < text.size() ? out + "…" : out;
}

void ReadLanguageText(std::string_view text, std::string_view file, LanguageDict& dict) {
  // Editors may save a byte-order mark; it is not part of the first key.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  SkipReport no_colon(file, "line without a colon is skipped", "lines without a colon are skipped");
  SkipReport repeated(file, "repeated key keeps its first text", "repeated keys keep their first text");
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    const size_t colon = line.find(':');
    // Files are expected to hold neither; skipping keeps the rest of the table usable.
    if (colon == std::string_view::npos) {
      no_colon.add("a line without a colon is skipped: \"" + LogExcerpt(line) + "\"");
      continue;
    }
    const std::string_view rest = line.substr(colon + 1);
    const std::string key(line.substr(0, colon));
    const std::string value(rest.substr(0, rest.find(':')));
    if (!dict.emplace(key, value).second) {
      repeated.add("the key \"" + LogExcerpt(key) + "\" occurs again; the first text is kept");
      continue;
    }
    pf::log_info("Key:" + key + "Value:" + value);
  }
}
