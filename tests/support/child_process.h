#pragma once
// Runs a program of the build as a child process, the way a player or a script does, and
// collects its exit, standard output and standard error.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace cptest {

struct ChildOptions {
  // Variables set (or, with no value, unset) for the child only.
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
  // RLIMIT_FSIZE for the child: writes past this many bytes fail as on a full disk.
  std::optional<rlim_t> file_size_limit;
  // Called once the child runs, with its pid (to signal it, say).
  std::function<void(pid_t)> while_running;
  std::chrono::seconds timeout{60};
  // The folder the child starts in; empty: the test's own.
  std::filesystem::path cwd;
};

struct ChildResult {
  int exit_code = -1;   // when it exited
  int signal = 0;       // when a signal ended it
  bool timed_out = false;
  std::string out, err;

  // The lines of standard error.
  std::vector<std::string> err_lines() const {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < err.size()) {
      const size_t end = err.find('\n', start);
      lines.push_back(err.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return lines;
  }
};

inline std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline ChildResult run_child(const std::string& program, const std::vector<std::string>& args,
                             const ChildOptions& options = {}) {
  TempDir io("child");
  const auto out_file = io / "out", err_file = io / "err";
  std::vector<std::string> argv_storage{program};
  argv_storage.insert(argv_storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_storage) argv.push_back(a.data());
  argv.push_back(nullptr);

  ChildResult result;
  const pid_t pid = ::fork();
  if (pid < 0) return result;
  if (pid == 0) {
    std::FILE* out = std::fopen(out_file.c_str(), "w");
    std::FILE* err = std::fopen(err_file.c_str(), "w");
    if (!out || !err) ::_exit(127);
    ::dup2(::fileno(out), 1);
    ::dup2(::fileno(err), 2);
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(127);
    for (const auto& [name, value] : options.env) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    if (options.file_size_limit) {
      ::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed process
      const rlimit limit{*options.file_size_limit, *options.file_size_limit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  if (options.while_running) options.while_running(pid);
  const auto deadline = std::chrono::steady_clock::now() + options.timeout;
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      result.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.out = read_file(out_file);
  result.err = read_file(err_file);
  return result;
}

// Waits until `file` exists (the child got that far); false after `limit`.
inline bool wait_for_file(const std::filesystem::path& file, std::chrono::seconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::error_code ec;
  while (!std::filesystem::exists(file, ec)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace cptest
