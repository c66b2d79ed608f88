// candy-assetgen <out-dir>: writes every sprite and sound of the game under <out-dir>,
// the same bytes on every run. With --icons, the desktop icons instead; with --web-icons,
// the page's.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "game/assets/asset_list.h"
#include "output.h"
#include "sounds.h"
#include "sprites.h"

namespace {

// The run must match the published list exactly, so game code can rely on it.
int check_against_list(const assetgen::Output& out) {
  int problems = 0;
  std::set<std::string> seen;
  for (const auto& w : out.written()) {
    if (!seen.insert(w.path).second) {
      std::fprintf(stderr, "candy-assetgen: %s written twice\n", w.path.c_str());
      ++problems;
    }
  }
  for (const auto& s : assets::kSprites) {
    bool found = false;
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
      std::fprintf(stderr, "candy-assetgen: listed sprite %.*s was not written\n", static_cast<int>(s.path.size()),
                   s.path.data());
      ++problems;
    }
  }
  for (const auto& s : assets::kSounds) {
    bool found = false;
    for (const auto& w : out.written()) {
      if (w.path != s.path) continue;
      found = true;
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
  if (out.written().size() != assets::kSprites.size() + assets::kSounds.size()) {
    std::fprintf(stderr, "candy-assetgen: wrote %zu files, the list has %zu\n", out.written().size(),
                 assets::kSprites.size() + assets::kSounds.size());
    ++problems;
  }
  return problems;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && (std::string(argv[1]) == "--icons" || std::string(argv[1]) == "--web-icons")) {
    assetgen::Output icons(argv[2]);
    if (std::string(argv[1]) == "--icons")
      assetgen::write_app_icons(icons, "candy-pinball");
    else
      assetgen::write_web_icons(icons);
    for (const auto& e : icons.errors()) std::fprintf(stderr, "candy-assetgen: %s\n", e.c_str());
    return icons.errors().empty() ? 0 : 1;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: candy-assetgen <out-dir>\n       candy-assetgen --icons <icon-theme-dir>\n"
                 "       candy-assetgen --web-icons <page-dir>\n");
    return 2;
  }
  const std::filesystem::path root(argv[1]);
  std::error_code ec;
  std::filesystem::create_directories(root, ec);
  if (!std::filesystem::is_directory(root, ec)) {
    std::fprintf(stderr, "candy-assetgen: cannot create %s\n", root.string().c_str());
    return 1;
  }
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
  std::printf("candy-assetgen: %zu sprites and %zu sounds in %s\n", assets::kSprites.size(), assets::kSounds.size(),
              root.string().c_str());
  return 0;
}
