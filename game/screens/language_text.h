#pragma once
// The reading of a language file's text, apart from the table that keeps it: one entry a
// non-empty line, "key:text", the text cut at a second colon.
#include <map>
#include <string>
#include <string_view>

using LanguageDict = std::map<std::string, std::string, std::less<>>;

// Adds the entries of `text` to `dict` (a key it already holds keeps its text) and logs each,
// with a warning for what it skips; `file` names the file in those warnings. A leading
// byte-order mark is not part of the first key.
void ReadLanguageText(std::string_view text, std::string_view file, LanguageDict& dict);

// `text` as a log line may echo it: ill-formed UTF-8 replaced, control characters shown as
// "?", at most about 80 bytes cut at a whole character and ended with "…" when cut.
std::string LogExcerpt(std::string_view text);
