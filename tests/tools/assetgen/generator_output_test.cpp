// Runs candy-assetgen into fresh temporary folders and checks what it wrote against the
// published asset list: the game loads these by path and relies on sizes and formats.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <cstdlib>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "file_formats.h"
#include "game/assets/asset_list.h"
#include "game/candy/candy_assets.h"
#include "game/games.h"

namespace {

namespace fs = std::filesystem;
using asset_test::read_bytes;

fs::path make_temp_dir() {
  std::string pattern = (fs::temp_directory_path() / "candy-assetgen-XXXXXX").string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return {};
  return fs::path(buf.data());
}

// Exit code of the generator with `args` (already quoted), -1 if it did not exit normally.
int run_generator(const std::string& args) {
  const std::string cmd = std::string("'") + CANDY_ASSETGEN + "' " + args + " >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  if (status == -1 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

std::map<std::string, std::vector<uint8_t>> read_tree(const fs::path& root) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), root).generic_string()] = read_bytes(entry.path());
  return files;
}

struct GeneratorRun {
  fs::path dir;
  int exit_code = -1;
};

// Generator runs are shared by the cases of one process and made on first use.
class GeneratorOutput : public ::testing::Test {
 protected:
  static const GeneratorRun& run(int which) {
    GeneratorRun& r = runs()[which];
    if (r.dir.empty()) {
      r.dir = make_temp_dir();
      if (!r.dir.empty()) r.exit_code = run_generator(quoted(r.dir / "resources"));
    }
    return r;
  }
  static fs::path root() { return run(0).dir / "resources"; }
  static void TearDownTestSuite() {
    for (GeneratorRun& r : runs()) {
      std::error_code ec;
      if (!r.dir.empty()) fs::remove_all(r.dir, ec);
      r = GeneratorRun{};
    }
  }
  void SetUp() override {
    ASSERT_FALSE(run(0).dir.empty()) << "no temporary folder";
    ASSERT_EQ(run(0).exit_code, 0) << "candy-assetgen failed";
  }

  static asset_test::Picture picture(std::string_view path) {
    std::string error;
    auto pic = asset_test::decode_png(root() / (std::string(path) + ".png"), error);
    EXPECT_TRUE(pic.has_value()) << path << ": " << error;
    return pic.value_or(asset_test::Picture{});
  }

 private:
  static std::array<GeneratorRun, 2>& runs() {
    static std::array<GeneratorRun, 2> r;
    return r;
  }
};

TEST_F(GeneratorOutput, TwoRunsWriteTheSameBytes) {
  const GeneratorRun& second = run(1);
  ASSERT_EQ(second.exit_code, 0);
  const auto a = read_tree(root());
  const auto b = read_tree(second.dir / "resources");
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [path, bytes] : a) {
    auto other = b.find(path);
    ASSERT_NE(other, b.end()) << path << " missing from the second run";
    EXPECT_TRUE(bytes == other->second) << path << " differs between runs";
  }
}

TEST_F(GeneratorOutput, WritesExactlyTheListedFiles) {
  std::set<std::string> expected;
  for (const auto& s : games::Sprites()) expected.insert(std::string(s.path) + ".png");
  for (const auto& s : games::Sounds()) expected.insert(std::string(s.path) + ".wav");
  std::set<std::string> actual;
  for (const auto& [path, bytes] : read_tree(root())) actual.insert(path);
  EXPECT_EQ(actual, expected);
  // The names game code builds must be among them.
  EXPECT_TRUE(actual.count(candy_assets::hole_sprite(1) + ".png"));
  EXPECT_TRUE(actual.count(candy_assets::hole_sprite(16) + ".png"));
  EXPECT_TRUE(actual.count(candy_assets::wincnt_sprite(3) + ".png"));
  EXPECT_TRUE(actual.count(candy_assets::ball_sprite(candy_assets::kBallColours - 1) + ".png"));
  for (int n : {2, 7, 9, 10, 14}) EXPECT_TRUE(actual.count(candy_assets::music_path(n) + ".wav")) << n;
  EXPECT_TRUE(actual.count("Sounds/PinBallGame/MUSIC010.wav"));
}

TEST_F(GeneratorOutput, SpritesAreRgbaPngsOfTheListedSize) {
  for (const auto& s : games::Sprites()) {
    SCOPED_TRACE(std::string(s.path));
    const auto header = asset_test::parse_png_header(read_bytes(root() / (std::string(s.path) + ".png")));
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->width, static_cast<uint32_t>(s.width));
    EXPECT_EQ(header->height, static_cast<uint32_t>(s.height));
    EXPECT_EQ(header->bit_depth, 8);
    EXPECT_EQ(header->colour_type, 6);
    const auto pic = picture(s.path);
    ASSERT_EQ(pic.width, s.width);
    ASSERT_EQ(pic.height, s.height);
    // Something is drawn, and it is not one flat colour.
    size_t visible = 0;
    std::set<uint32_t> colours;
    for (int y = 0; y < pic.height; ++y) {
      for (int x = 0; x < pic.width; ++x) {
        const uint8_t* p = pic.at(x, y);
        if (p[3] == 0) continue;
        ++visible;
        colours.insert((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]);
      }
    }
    EXPECT_GT(visible, static_cast<size_t>(s.width * s.height / 20));
    EXPECT_GT(colours.size(), 8u);
  }
}

TEST_F(GeneratorOutput, SoundsArePcmMonoOfTheirKindsLength) {
  for (const auto& s : games::Sounds()) {
    SCOPED_TRACE(std::string(s.path));
    std::string error;
    const auto wav = asset_test::parse_wav(read_bytes(root() / (std::string(s.path) + ".wav")), error);
    ASSERT_TRUE(wav.has_value()) << error;
    EXPECT_EQ(wav->format, 1);
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->rate, static_cast<uint32_t>(assets::kSoundRate));
    EXPECT_EQ(wav->bits, 16);
    EXPECT_EQ(wav->block_align, 2);
    EXPECT_EQ(wav->byte_rate, static_cast<uint32_t>(assets::kSoundRate * 2));
    const double ms = 1000.0 * static_cast<double>(wav->samples.size()) / assets::kSoundRate;
    EXPECT_GE(ms, assets::min_ms(s.kind));
    EXPECT_LE(ms, assets::max_ms(s.kind));
    // Audible, and with headroom rather than clipped.
    int peak = 0;
    for (int16_t v : wav->samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, 32767 / 5);
    EXPECT_LT(peak, 32767 * 95 / 100);
    // No DC offset: it wastes headroom and thumps when a clip starts or stops.
    long long sum = 0;
    for (int16_t v : wav->samples) sum += v;
    EXPECT_LT(std::llabs(sum / static_cast<long long>(std::max<size_t>(wav->samples.size(), 1))), 32767 / 100);
    // Sounds that do not loop fade out instead of stopping on a click.
    if (s.kind != assets::SoundKind::Tune && !wav->samples.empty()) {
      EXPECT_LT(std::abs(static_cast<int>(wav->samples.back())), 300);
    }
  }
}

TEST_F(GeneratorOutput, FullGaugeRisesFromGreenToRedOverTheEmptyFrame) {
  const auto empty = picture(assets::kGaugeEmpty);
  const auto full = picture(assets::kGaugeFull);
  for (const auto* g : {&empty, &full}) {
    ASSERT_EQ(g->width, 60);
    ASSERT_EQ(g->height, 150);
  }
  // File rows run top to bottom; the bottom row is where the charge starts.
  EXPECT_FALSE(std::equal(full.at(0, 149), full.at(0, 149) + 60 * 4, full.at(0, 0)));
  const uint8_t* bottom = full.at(30, 138);
  const uint8_t* top = full.at(30, 12);
  EXPECT_GT(bottom[1], bottom[0]) << "bottom of the charge should be green";
  EXPECT_GT(top[0], top[1]) << "top of the charge should be red";
  // The charge is drawn by copying rows of the full picture over the empty one, so both
  // must share the frame and differ only inside the tube.
  int frame_differences = 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 60; ++x)
      if ((x < 6 || x >= 54 || y < 6 || y >= 144) && !std::equal(full.at(x, y), full.at(x, y) + 4, empty.at(x, y)))
        ++frame_differences;
  EXPECT_EQ(frame_differences, 0);
  EXPECT_FALSE(std::equal(full.at(30, 75), full.at(30, 75) + 4, empty.at(30, 75)));
}

TEST_F(GeneratorOutput, EveryFileIsDistinct) {
  // Catches a numbered picture or a tune that came out as a copy of another.
  const auto files = read_tree(root());
  std::map<std::vector<uint8_t>, std::string> seen;
  for (const auto& [path, bytes] : files) {
    auto [it, fresh] = seen.emplace(bytes, path);
    EXPECT_TRUE(fresh) << path << " has the same bytes as " << it->second;
  }
}

struct BadCall {
  const char* name;
  std::string args;
  bool make_file_at_target;
};

TEST(AssetGeneratorCommandLine, FailsWithoutAUsableOutputFolder) {
  const fs::path scratch = make_temp_dir();
  ASSERT_FALSE(scratch.empty());
  const fs::path blocker = scratch / "not-a-folder";
  const BadCall cases[] = {
      {"no argument", "", false},
      {"two arguments", quoted(scratch / "a") + " " + quoted(scratch / "b"), false},
      {"target is a file", quoted(blocker), true},
      {"parent is a file", quoted(blocker / "resources"), true},
  };
  for (const BadCall& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.make_file_at_target) {
      std::ofstream(blocker) << "x";
    }
    const int code = run_generator(c.args);
    EXPECT_GT(code, 0);  // a clean failure, not a crash
  }
  std::error_code ec;
  fs::remove_all(scratch, ec);
}

// The page's icons: the sizes the manifest names; the full-bleed ones opaque to their
// edges (a launcher shows no transparency), with the whole picture inside the middle 80 %
// circle a launcher may cut to (outside it, only the backdrop's gradient).
TEST(AssetGeneratorWebIcons, SizesAndTheMaskableSafeZone) {
  const fs::path dir = make_temp_dir();
  ASSERT_FALSE(dir.empty());
  ASSERT_EQ(run_generator("--web-icons " + quoted(dir / "page")), 0);
  struct Icon {
    const char* file;
    int size;
    bool full_bleed;
  };
  for (const Icon& icon : {Icon{"icon-192", 192, false}, Icon{"icon-512", 512, false},
                           Icon{"icon-maskable-512", 512, true}, Icon{"apple-touch-icon", 180, true},
                           Icon{"favicon-32", 32, false}}) {
    SCOPED_TRACE(icon.file);
    std::string error;
    const auto pic = asset_test::decode_png(dir / "page" / (std::string(icon.file) + ".png"), error);
    ASSERT_TRUE(pic.has_value()) << error;
    ASSERT_EQ(pic->width, icon.size);
    ASSERT_EQ(pic->height, icon.size);
    const double mid = icon.size / 2.0, safe = icon.size * 0.4;
    int clear_corners = 0, drawn_outside = 0, drawn_inside = 0;
    for (int y = 0; y < icon.size; ++y) {
      // A row of the backdrop alone: its colour at the left edge, where nothing is drawn.
      const uint8_t* edge = pic->at(0, y);
      for (int x = 0; x < icon.size; ++x) {
        const uint8_t* p = pic->at(x, y);
        const bool corner = (x < 2 || x >= icon.size - 2) && (y < 2 || y >= icon.size - 2);
        if (corner && p[3] < 16) ++clear_corners;
        if (!icon.full_bleed) continue;
        EXPECT_EQ(p[3], 255) << x << "," << y;
        const double d = std::hypot(x + 0.5 - mid, y + 0.5 - mid);
        const int off = std::abs(p[0] - edge[0]) + std::abs(p[1] - edge[1]) + std::abs(p[2] - edge[2]);
        if (d > safe && off > 24) ++drawn_outside;
        if (d < safe && off > 24) ++drawn_inside;
      }
    }
    if (icon.full_bleed) {
      EXPECT_EQ(drawn_outside, 0) << "picture outside the safe circle";
      EXPECT_GT(drawn_inside, icon.size * icon.size / 10) << "no picture inside it";
    } else {
      EXPECT_EQ(clear_corners, 16) << "a tile with rounded corners on a clear ground";
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
