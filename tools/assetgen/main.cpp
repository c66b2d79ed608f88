// candy-assetgen OUT-DIR: writes every sprite and sound of the game under OUT-DIR, the same
// bytes on every run. With --icons DIR, the desktop icons instead; with --web-icons DIR, the
// page's.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "cli/command_line.h"

#include "game/assets/asset_list.h"
#include "game/games.h"
#include "output.h"
#include "rules_id.h"
#include "sounds.h"
#include "sprites.h"

namespace {

// The run must match the published list exactly, so game code can rely on it.
int check_against_list(const assetgen::Output& out) {
  // Mismatches are counted rather than ending the run at the first one, so a single run reports
  // them all. The caller must have finished every writer before this runs, because a file written
  // later would be reported as missing.
  int problems = 0;
  std::set<std::string> seen;
  for (const auto& w : out.written()) {
    // insert() gives false when the path is already in the set, so a path written three times
    // counts as two problems.
    if (!seen.insert(w.path).second) {
      std::fprintf(stderr, "candy-assetgen: %s written twice\n", w.path.c_str());
      ++problems;
    }
  }
  for (const auto& s : games::Sprites()) {
    bool found = false;
    // The scan does not stop at a match, so a path written twice has both sizes compared with the
    // list.
    for (const auto& w : out.written()) {
      if (w.path != s.path) continue;
      found = true;
      if (w.width != s.width || w.height != s.height) {
        std::fprintf(stderr, "candy-assetgen: %s is %dx%d, listed as %dx%d\n", w.path.c_str(), w.width, w.height,
                     s.width, s.height);
        ++problems;
      }
    }
    if (!found) {
      // The path is printed with its length through %.*s, which needs an int and does not rely on
      // a terminating zero.
      std::fprintf(stderr, "candy-assetgen: listed sprite %.*s was not written\n", static_cast<int>(s.path.size()),
                   s.path.data());
      ++problems;
    }
  }
  for (const auto& s : games::Sounds()) {
    bool found = false;
    for (const auto& w : out.written()) {
      if (w.path != s.path) continue;
      found = true;
      // Sample frames become milliseconds here; the multiplication is done in double, so nothing
      // is truncated before the range test.
      const double ms = static_cast<double>(w.samples) * 1000.0 / assets::kSoundRate;
      if (ms < assets::min_ms(s.kind) || ms > assets::max_ms(s.kind)) {
        std::fprintf(stderr, "candy-assetgen: %s lasts %.0f ms, outside its kind's range\n", w.path.c_str(), ms);
        ++problems;
      }
    }
    if (!found) {
      std::fprintf(stderr, "candy-assetgen: listed sound %.*s was not written\n", static_cast<int>(s.path.size()),
                   s.path.data());
      ++problems;
    }
  }
  // The loops above start from the list, so they never notice a written file that is not on it.
  // Only this comparison of totals reveals such an extra.
  if (out.written().size() != games::Sprites().size() + games::Sounds().size()) {
    std::fprintf(stderr, "candy-assetgen: wrote %zu files, the list has %zu\n", out.written().size(),
                 games::Sprites().size() + games::Sounds().size());
    ++problems;
  }
  return problems;
}

const char* const kUsage =
    "usage: candy-assetgen OUT-DIR          every sprite and sound of the game, into OUT-DIR\n"
    "       candy-assetgen --icons DIR      the desktop icons, as an icon theme's folders\n"
    "       candy-assetgen --web-icons DIR  the page's icons (manifest, home screen, favicon)\n"
    "  --help     show this text\n"
    "  --version  show the version, the rules id and the build date\n"
    "exit status: 0 written; 1 a file could not be written or does not match the asset\n"
    "list; 2 a bad command line\n";

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string out_dir, icon_dir, web_icon_dir;
  cli::Args in(args);
  // Each mode is recorded by its folder string, and an empty string means the mode was not asked
  // for. The tests after the loop depend on that.
  while (const std::string* a = in.next()) {
    if (*a == "--icons") {
      if (auto v = in.text("a folder")) icon_dir = *v;
    } else if (*a == "--web-icons") {
      if (auto v = in.text("a folder")) web_icon_dir = *v;
    } else if (a->empty() || a->front() == '-') {
      in.unknown();
    } else if (!out_dir.empty()) {
      in.reject("one OUT-DIR only, not also \"" + *a + "\"");
    } else {
      out_dir = *a;
    }
  }
  const cli::Program program{"candy-assetgen", kUsage, app::rules_id()};
  // A status from finish() ends the run before the folders are counted and before anything is
  // written.
  if (const auto rc = cli::finish(in, program)) return *rc;
  // The three bools add up as ints, so the sum is the number of modes chosen. OUT-DIR together
  // with --icons gives 2 and no folder gives 0, and both are refused.
  if (!out_dir.empty() + !icon_dir.empty() + !web_icon_dir.empty() != 1)
    return cli::report_bad_command_line(program.name, "needs one of OUT-DIR, --icons DIR or --web-icons DIR", kUsage);
  // Both icon modes return early and skip check_against_list(), so their exit status depends on
  // errors() alone.
  if (!web_icon_dir.empty()) {
    assetgen::Output icons(web_icon_dir);
    assetgen::write_web_icons(icons);
    for (const auto& e : icons.errors()) std::fprintf(stderr, "candy-assetgen: %s\n", e.c_str());
    return icons.errors().empty() ? 0 : 1;
  }
  if (!icon_dir.empty()) {
    assetgen::Output icons(icon_dir);
    assetgen::write_app_icons(icons, "candy-pinball");
    for (const auto& e : icons.errors()) std::fprintf(stderr, "candy-assetgen: %s\n", e.c_str());
    return icons.errors().empty() ? 0 : 1;
  }
  const std::filesystem::path root(out_dir);
  std::error_code ec;
  std::filesystem::create_directories(root, ec);
  // The result of create_directories() is not used; what matters is whether a folder is there
  // afterwards, so an existing one is accepted. The error_code overloads report through ec instead
  // of throwing.
  if (!std::filesystem::is_directory(root, ec)) {
    std::fprintf(stderr, "candy-assetgen: cannot create %s\n", root.string().c_str());
    return 1;
  }
  // All the writers share this one Output, whose written() list is what the check compares.
  assetgen::Output out(root);
  assetgen::write_background(out);
  assetgen::write_board_sprites(out);
  assetgen::write_ui_sprites(out);
  assetgen::write_panels(out);
  assetgen::write_start_art(out);
  assetgen::write_lobby_background(out);
  assetgen::write_lobby_buttons(out);
  assetgen::write_effects(out);
  assetgen::write_music(out);
  for (const auto& e : out.errors()) std::fprintf(stderr, "candy-assetgen: %s\n", e.c_str());
  const int problems = check_against_list(out);
  if (!out.errors().empty() || problems > 0) return 1;
  // These totals come from the lists, and the check has just shown that they equal what was
  // written.
  std::printf("candy-assetgen: %zu sprites and %zu sounds in %s\n", games::Sprites().size(), games::Sounds().size(),
              root.string().c_str());
  return 0;
}
