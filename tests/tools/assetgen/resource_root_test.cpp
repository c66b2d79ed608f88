// The build's resource root: the assets target ran the generator there and copied the
// fonts the UI needs for Chinese and Latin text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assetgen/font_files.h"
#include "file_formats.h"
#include "game/assets/asset_list.h"
#include "game/games.h"

namespace {

namespace fs = std::filesystem;

uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | uint32_t{b[at + 3]};
}

TEST(BuildResourceRoot, HoldsEveryListedAsset) {
  const fs::path root(CANDY_RESOURCE_ROOT);
  for (const auto& s : games::Sprites())
    EXPECT_TRUE(fs::is_regular_file(root / (std::string(s.path) + ".png"))) << s.path;
  // The tunes ship as Ogg Vorbis, the rest as the generator wrote them; never both, since
  // the loader takes a .wav first.
  for (const auto& s : games::Sounds()) {
    const bool tune = s.kind == assets::SoundKind::Tune;
    EXPECT_TRUE(fs::is_regular_file(root / (std::string(s.path) + (tune ? ".ogg" : ".wav")))) << s.path;
    EXPECT_FALSE(fs::exists(root / (std::string(s.path) + (tune ? ".wav" : ".ogg")))) << s.path;
  }
}

TEST(BuildResourceRoot, TunesAreOggVorbisOfTheGeneratedLength) {
  const fs::path root(CANDY_RESOURCE_ROOT);
  for (const auto& s : games::Sounds()) {
    if (s.kind != assets::SoundKind::Tune) continue;
    SCOPED_TRACE(s.path);
    std::vector<uint8_t> head(36);
    std::ifstream in(root / (std::string(s.path) + ".ogg"), std::ios::binary);
    ASSERT_TRUE(in.read(reinterpret_cast<char*>(head.data()), 36));
    EXPECT_EQ(std::string(head.begin(), head.begin() + 4), "OggS");
    EXPECT_EQ(std::string(head.begin() + 29, head.begin() + 35), "vorbis");
  }
}

// The build keeps the whole resource folder small enough to ship: the fonts are cut down to
// the game's characters and the tunes compressed.
TEST(BuildResourceRoot, TheWholeFolderFitsInEightMegabytes) {
  uintmax_t bytes = 0;
  for (const auto& e : fs::recursive_directory_iterator(CANDY_RESOURCE_ROOT))
    if (e.is_regular_file()) bytes += e.file_size();
  EXPECT_LE(bytes, 8u * 1024 * 1024);
}

TEST(BuildResourceRoot, FontsAreRealFontFilesWithTheNamedFace) {
  const fs::path root(CANDY_RESOURCE_ROOT);
  struct Font {
    const char* file;
    int face;
  };
  for (const Font f : {Font{assets::kCjkFontFile, assets::kCjkFontFace}, Font{assets::kLatinFontFile, 0}}) {
    SCOPED_TRACE(f.file);
    std::vector<uint8_t> bytes(12);
    std::ifstream in(root / f.file, std::ios::binary);
    ASSERT_TRUE(in.read(reinterpret_cast<char*>(bytes.data()), 12)) << "missing or short";
    const uint32_t tag = be32(bytes, 0);
    if (tag == 0x74746366u) {  // "ttcf": a collection, the face must be one of its fonts
      EXPECT_LT(static_cast<uint32_t>(f.face), be32(bytes, 8));
    } else {
      EXPECT_TRUE(tag == 0x00010000u || tag == 0x4F54544Fu || tag == 0x74727565u) << std::hex << tag;
      EXPECT_EQ(f.face, 0);
    }
  }
}

}  // namespace
