/*
 * Turns a lab run's launch records into a text report. One pass adds each record to the tally of
 * its power band and to a total; the rows, the hole counts by side and the summary are read from
 * those tallies, while stuck and escaped launches are listed from the records. Heading and rows
 * are laid out separately with matching widths, so a column has to change in both.
 */
#include <algorithm>
#include <array>
#include <cstdio>
#include <ostream>
#include <string>

#include "game/assets/holes.h"
#include "game/games.h"
#include "lab/launch_lab.h"

namespace {

using pinball::kHoles;
constexpr int kBandWidth = 10;
constexpr int kFirstBand = 40;

struct Band {
  int launches = 0, fell_back = 0, stacked = 0, caught = 0, stuck = 0, escaped = 0, rested = 0;
  std::array<int, kHoles> holes{};
  double rest_seconds = 0;
  float slowest = 0;
};

std::string Format(const char* fmt, auto... args) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}

void Add(Band& b, const LaunchRecord& r) {
  ++b.launches;
  switch (r.outcome) {
    // Holes count from 1 and the array from 0, so hole 16 goes to holes[15]; a Hole record must
    // carry a number from 1 to kHoles.
    case LaunchOutcome::Hole: ++b.holes[static_cast<size_t>(r.hole - 1)]; break;
    case LaunchOutcome::Stacked: ++b.stacked; break;
    case LaunchOutcome::Caught: ++b.caught; break;
    case LaunchOutcome::FellBack: ++b.fell_back; break;
    case LaunchOutcome::Stuck: ++b.stuck; break;
    case LaunchOutcome::Escaped: ++b.escaped; break;
  }
  // Only balls that came to rest are timed; a stuck launch, closed at a time limit, would pull the
  // mean and the maximum up.
  if (r.outcome == LaunchOutcome::Hole || r.outcome == LaunchOutcome::Stacked || r.outcome == LaunchOutcome::Caught) {
    ++b.rested;
    b.rest_seconds += r.seconds;
    b.slowest = std::max(b.slowest, r.seconds);
  }
}

// `catchers`: the board has "Wall_Down00", and the table a column for what it caught.
void Row(std::ostream& out, const std::string& label, const Band& b, bool catchers) {
  out << Format("%-8s", label.c_str()) << Format("%6d", b.launches) << Format("%6d", b.fell_back) << " |";
  for (int h : b.holes) out << Format("%4d", h);
  out << " |" << Format("%6d", b.stacked);
  if (catchers) out << Format("%6d", b.caught);
  out << Format("%6d", b.stuck) << Format("%6d", b.escaped);
  if (b.rested > 0)
    out << Format("%8.2f", b.rest_seconds / b.rested) << Format("%7.2f", static_cast<double>(b.slowest));
  else
    out << Format("%8s", "-") << Format("%7s", "-");
  out << "\n";
}

}  // namespace

void PrintLaunchTable(const LaunchLabResult& result, std::ostream& out) {
  const bool catchers = result.board->catchers;
  std::array<Band, 12> bands{};
  Band all;
  int left = 0, right = 0;
  for (const LaunchRecord& r : result.launches) {
    // Power 87 gives 47 / 10 = 4, the 80-89 band. The clamp puts powers under 40 in the first band
    // and those from 150 up in the last, so the bands add up to the total.
    const size_t band = static_cast<size_t>(std::clamp((r.power - kFirstBand) / kBandWidth, 0, 11));
    Add(bands[band], r);
    Add(all, r);
  }
  out << "Launches by power: where each came to rest (hole counts), and seconds from launch to rest\n";
  out << Format("%-8s", "power") << Format("%6s", "n") << Format("%6s", "back") << " |";
  for (int h = 1; h <= kHoles; ++h) out << Format("%4d", h);
  out << " |" << Format("%6s", "stack");
  if (catchers) out << Format("%6s", "catch");
  out << Format("%6s", "stuck") << Format("%6s", "esc") << Format("%8s", "mean s")
      << Format("%7s", "max s") << "\n";
  for (size_t i = 0; i < bands.size(); ++i) {
    const int lo = kFirstBand + static_cast<int>(i) * kBandWidth;
    // The last label ends at a fixed 157, not one derived from the width; the band count, the
    // clamp's 11 and this limit change together.
    const int hi = i + 1 == bands.size() ? 157 : lo + kBandWidth - 1;
    if (bands[i].launches > 0) Row(out, Format("%d-%d", lo, hi), bands[i], catchers);
  }
  Row(out, "all", all, catchers);
  // A board whose holes all count is told apart by side instead.
  const int scored = result.board->scored_holes;
  const bool some_scored = scored < kHoles;
  // With 10 scored holes of 16 the sides are 1-10 and 11-16; when all 16 count they are 1-8 and
  // 9-16.
  const int split = some_scored ? scored : kHoles / 2;
  for (int h = 0; h < kHoles; ++h) (h < split ? left : right) += all.holes[static_cast<size_t>(h)];
  out << (some_scored ? "scored holes 1-" : "holes 1-") << split << ": " << left << ", holes " << split + 1
      << "-" << kHoles << ": " << right << "\n";
  out << "games: " << result.games << ", failed roll-backs: " << result.failed_rollbacks
      << Format(", slowest roll-back: %.2f s", static_cast<double>(result.slowest_rollback))
      << Format(", largest |z - 4|: %.3f", static_cast<double>(result.max_off_plane))
      << ", lane re-entries: " << result.lane_reentries << "\n";
  for (const LaunchRecord& r : result.launches)
    if (r.outcome == LaunchOutcome::Stuck || r.outcome == LaunchOutcome::Escaped)
      out << (r.outcome == LaunchOutcome::Stuck ? "stuck" : "escaped") << ": power " << r.power
          << Format(" at (%.1f, %.1f)", static_cast<double>(r.x), static_cast<double>(r.y)) << "\n";
  // RunLaunches leaves the wall time at 0 and RunLaunchLab sets it, so an untimed result skips
  // this line and its division.
  if (result.wall_seconds > 0)
    out << Format("speed: %.0f simulated s in %.2f wall s", result.simulated_seconds, result.wall_seconds)
        << Format(" (%.0f\u00d7 real time) on ", result.simulated_seconds / result.wall_seconds)
        << result.threads << (result.threads == 1 ? " thread" : " threads");
  // The share is of all threads' time: 6 s idle on 4 threads over 10 wall seconds is 600 / 40 =
  // 15%.
  if (result.wall_seconds > 0 && result.threads > 1)
    out << Format(", %.2f thread s idle (%.0f%%)", result.idle_seconds,
                  100 * result.idle_seconds / (result.threads * result.wall_seconds));
  if (result.wall_seconds > 0) out << "\n";
  // Add raises one outcome count per launch, so the remainder is the holes: 100 launches less 5
  // back, 10 stacked and 3 caught leaves 82. A new outcome has to be subtracted here too, or it
  // would be reported as a hole.
  const int in_holes = all.launches - all.fell_back - all.stacked - all.caught - all.stuck - all.escaped;
  out << "launches: " << all.launches << ", fell back: " << all.fell_back << ", in holes: " << in_holes
      << ", stacked: " << all.stacked;
  if (catchers) out << ", caught by Wall_Down00: " << all.caught;
  out << ", stuck: " << all.stuck << ", escaped: " << all.escaped << "\n";
  // Last, so the end of the output never reads like a good run.
  for (const GivenUpBoard& g : result.given_up)
    out << "board " << g.board << " (seed " << g.seed << ") gave up after " << kGamesBeforeGivingUp
        << " games in a row that did not finish: " << g.why << "\n";
}
