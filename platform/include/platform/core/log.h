#pragma once
// One process-wide log. Every line goes to the active sinks: standard error and the log
// file through spdlog, plus any capture sinks tests install.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

void log(LogLevel level, std::string_view text);
inline void log_info(std::string_view text) { log(LogLevel::Info, text); }
inline void log_warning(std::string_view text) { log(LogLevel::Warning, text); }
inline void log_error(std::string_view text) { log(LogLevel::Error, text); }

// Extra sinks; returns an id for remove_log_sink. Sinks may be called from any thread.
using LogSink = std::function<void(const LogLine&)>;
int add_log_sink(LogSink sink);
void remove_log_sink(int id);

// Standard-error output is on by default; tests and tools may silence it. It shows each
// warning or error once: a line that comes again is counted instead (the log file and the
// extra sinks get every one), and the counts are shown at the end.
void set_log_to_stderr(bool on);
// Shows on standard error, for each line held back since the last call, "... N more like
// this: <line>". Runs by itself at exit; a run calls it before its own last lines.
void report_repeated_lines();
// Standard error shows lines of this level and above (Info until told otherwise); the log
// file and the extra sinks see every level whatever it is.
void set_stderr_level(LogLevel lowest);

// How much log file is kept: a line that would take the file past max_bytes first moves it
// to name.1.ext (and name.1.ext to name.2.ext, ...); the oldest past `backups` is dropped.
struct LogFileLimits {
  size_t max_bytes = 2 * 1024 * 1024;
  size_t backups = 3;
};
// Also append every line to this file (empty path: stop). A file that cannot be opened is
// one warning, and the log goes on without it; returns whether the file is open.
bool set_log_file(const std::filesystem::path& file, LogFileLimits limits = {});

// Collects every line logged while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const;
  std::vector<std::string> texts() const;
  bool contains(std::string_view exact_line) const;
  bool contains_substring(std::string_view part) const;
  int count(std::string_view exact_line) const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
  int id_;
};

}  // namespace pf
