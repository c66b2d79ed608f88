#pragma once
// How every run of the app ends, whatever ended it: the last flush, one summary line, the
// picture asked for, and a closing line when saves did not reach the disk.
#include <filesystem>
#include <iosfwd>

namespace pf {
class Runtime;
}

namespace app {

struct RunEnd {
  const char* front_end = "headless";  // first word of the summary line
  std::filesystem::path picture;       // empty: none
  int rc = 0;                          // the exit code so far
  bool summary = true;                 // false: no summary line (a script that ran to its end)
};

// Returns the exit code: `end.rc`, or 1 when the picture or any save of the run failed.
int finish_run(pf::Runtime& rt, const RunEnd& end, std::ostream& out, std::ostream& err);
int finish_run(pf::Runtime& rt, const RunEnd& end);  // on standard output and error

// One line on `err` when any flush of the run left writes unsaved; true when every save was
// written.
bool report_unsaved(pf::Runtime& rt, std::ostream& err);

}  // namespace app
