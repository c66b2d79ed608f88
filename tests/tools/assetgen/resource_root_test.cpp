// The build's resource root: the assets target ran the generator there and copied the
// fonts the UI needs for Chinese and Latin text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/assets/asset_list.h"
#include "assetgen/font_files.h"
#include "file_formats.h"

namespace {

namespace fs = std::filesystem;

uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | uint32_t{b[at + 3]};
}

TEST(BuildResourceRoot, HoldsEveryListedAsset) {
  const fs::path root(CANDY_RESOURCE_ROOT);
  for (const auto& s : assets::kSprites)
    EXPECT_TRUE(fs::is_regular_file(root / (std::string(s.path) + ".png"))) << s.path;
  for (const auto& s : assets::kSounds)
    EXPECT_TRUE(fs::is_regular_file(root / (std::string(s.path) + ".wav"))) << s.path;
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
