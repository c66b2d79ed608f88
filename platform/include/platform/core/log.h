#pragma once
// One process-wide log. Every line goes to the active sinks: standard error and the log
// file through spdlog, plus any capture sinks tests install.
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

// Standard-error output is on by default; tests and tools may silence it.
void set_log_to_stderr(bool on);
// Also append every line to this file (empty path: stop).
void set_log_file(const std::filesystem::path& file);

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
