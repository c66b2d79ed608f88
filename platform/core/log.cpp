#include "platform/core/log.h"

#include <fcntl.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>
#include <system_error>

#include "platform/core/listeners.h"

namespace pf {
namespace {

// A warning or error already shown on the terminal, and how often it came again since.
struct Repeat {
  LogLevel level;
  std::string text;
  size_t more = 0;
};

// So many different lines are remembered; past them every new line is simply shown.
constexpr size_t kMostRemembered = 4096;

struct LogState {
  std::mutex mutex;
  ListenerList<const LogLine&> sinks;
  bool to_stderr = true;
  LogLevel stderr_lowest = LogLevel::Info;
  std::shared_ptr<spdlog::logger> console;
  std::shared_ptr<spdlog::logger> file;
  // The terminal shows each warning and error once; repeats are counted, said at the end.
  std::map<std::pair<LogLevel, std::string>, size_t> shown;  // index into `repeats`
  std::vector<Repeat> repeats;
  bool summary_at_exit = false;
};

// Built on first use, so logging works even from another file's static initialisers.
LogState& state() {
  static LogState s;
  return s;
}

void ensure_console(LogState& s) {
  if (s.console) return;
  s.console = std::make_shared<spdlog::logger>("console", std::make_shared<spdlog::sinks::stderr_sink_mt>());
  s.console->set_pattern("[%l] %v");
}

// Whether the terminal should show this line now: false for a repeat, which is counted.
bool first_showing(LogState& s, LogLevel level, std::string_view text) {
  if (level == LogLevel::Info) return true;
  auto key = std::make_pair(level, std::string(text));
  if (const auto it = s.shown.find(key); it != s.shown.end()) {
    ++s.repeats[it->second].more;
    if (!s.summary_at_exit) {
      s.summary_at_exit = true;
      // Registered after the state was made, so it runs before the state goes.
      std::atexit([] { report_repeated_lines(); });
    }
    return false;
  }
  if (s.shown.size() < kMostRemembered) {
    s.shown.emplace(std::move(key), s.repeats.size());
    s.repeats.push_back({level, std::string(text)});
  }
  return true;
}

spdlog::level::level_enum to_spdlog(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

void log(LogLevel level, std::string_view text) {
  LogState& s = state();
  std::vector<LogSink> sinks;
  {
    std::lock_guard lock(s.mutex);
    if (s.to_stderr && level >= s.stderr_lowest && first_showing(s, level, text)) {
      ensure_console(s);
      s.console->log(to_spdlog(level), "{}", text);
    }
    if (s.file) {
      s.file->log(to_spdlog(level), "{}", text);
      s.file->flush();
    }
    sinks = s.sinks.handlers();
  }
  // Sinks run outside the lock so a sink may log or add sinks itself.
  const LogLine line{level, std::string(text)};
  for (auto& sink : sinks) sink(line);
}

void report_repeated_lines() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  for (Repeat& r : s.repeats) {
    if (r.more == 0) continue;
    ensure_console(s);
    s.console->log(to_spdlog(r.level), "... {} more like this: {}", r.more, r.text);
    r.more = 0;
  }
}

int add_log_sink(LogSink sink) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  return s.sinks.add(std::move(sink));
}

void remove_log_sink(int id) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.sinks.remove(id);
}

void set_log_to_stderr(bool on) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.to_stderr = on;
}

void set_stderr_level(LogLevel lowest) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.stderr_lowest = lowest;
}

bool set_log_file(const std::filesystem::path& file, LogFileLimits limits) {
  LogState& s = state();
  std::string why;
  {
    std::lock_guard lock(s.mutex);
    s.file.reset();
    if (file.empty()) return true;
    // spdlog's own message names neither the file alone nor the reason alone; an open of our
    // own says why in the words the system uses. It never blocks and takes only a regular
    // file: a FIFO in the log's place would hold the open for ever.
    struct stat st {};
    const bool special = ::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
    const int probe =
        special ? -1 : ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    const bool opened = probe >= 0;
    const bool regular = opened && ::fstat(probe, &st) == 0 && S_ISREG(st.st_mode);
    const int open_error = errno;
    if (opened) ::close(probe);
    if (special || (opened && !regular)) {
      why = "it is not a regular file";
    } else if (regular) {
      try {
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file.string(), limits.max_bytes,
                                                                           limits.backups);
        s.file = std::make_shared<spdlog::logger>("file", sink);
        s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        return true;
      } catch (const spdlog::spdlog_ex& e) {
        why = e.what();
      }
    } else {
      why = std::error_code(open_error, std::generic_category()).message();
    }
    s.file.reset();
  }
  // A log file we cannot open must not stop the game; the terminal still has the warnings.
  log_warning("cannot open the log file " + file.string() + ": " + why + "; logging to the terminal only");
  return false;
}

LogCapture::LogCapture() {
  // The lambda keeps this, so the object must stay at one address until the destructor removes the
  // sink.
  id_ = add_log_sink([this](const LogLine& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
  });
}

LogCapture::~LogCapture() { remove_log_sink(id_); }

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> LogCapture::texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  out.reserve(lines_.size());
  for (const auto& l : lines_) out.push_back(l.text);
  return out;
}

bool LogCapture::contains(std::string_view exact_line) const { return count(exact_line) > 0; }

bool LogCapture::contains_substring(std::string_view part) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.text.find(part) != std::string::npos; });
}

// Compares whole lines: after two lines "a b", counting "a b" gives 2 and "a" gives 0.
int LogCapture::count(std::string_view exact_line) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                        [&](const LogLine& l) { return l.text == exact_line; }));
}

void LogCapture::clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace pf
