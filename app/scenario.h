#pragma once
// The scenario driver: plays a script of commands, one a line, against the real app running
// headless, between frames, exactly as a person's input would arrive. Exit codes: 0 the
// script ran to its end, 1 a screenshot could not be written, 2 a bad line, 3 an `until`
// that timed out.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "options.h"
#include "scenario_script.h"

namespace app {

class ScenarioSession;

// The app running headless under a driver, for scripts given line by line.
class ScenarioRun {
 public:
  ScenarioRun(const Options& options, std::ostream& out, std::ostream& err);
  ~ScenarioRun();
  ScenarioRun(const ScenarioRun&) = delete;
  ScenarioRun& operator=(const ScenarioRun&) = delete;
  // One script line (checked first); the exit code it would give, 0 to go on.
  int line(const std::string& text);
  std::string state_line();

 private:
  std::unique_ptr<ScenarioSession> session_;
  int number_ = 0;
};

// Runs the app headless under the script; state lines go to `out`, errors to `err`.
int run_scenario(const Options& options, const Scenario& scenario, std::ostream& out, std::ostream& err);
// Reads the file and runs it.
int run_script_file(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace app
