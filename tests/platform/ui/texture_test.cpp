#include "platform/ui/texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "platform/core/log.h"
#include "platform/ui/sprites.h"
#include "ui_fixture.h"

namespace pf::test {
namespace {

// Pixel (x, y) says where it is: red = x, green = y.
std::unique_ptr<Texture> coordinate_texture(int w, int h) {
  auto t = std::make_unique<Texture>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->set_pixel(x, y, {uint8_t(x), uint8_t(y), 0, 255});
  return t;
}

TEST(Texture, BlocksCountRowsFromTheBottom) {
  const auto owned = coordinate_texture(5, 4);
  const Texture& t = *owned;
  const std::vector<Color> block = t.get_pixels(1, 2, 3, 2);
  ASSERT_EQ(block.size(), 6u);
  // Bottom row of the block first, left to right.
  const std::vector<Color> expected = {{1, 2, 0, 255}, {2, 2, 0, 255}, {3, 2, 0, 255},
                                       {1, 3, 0, 255}, {2, 3, 0, 255}, {3, 3, 0, 255}};
  EXPECT_EQ(block, expected);

  Texture dst(5, 4, {9, 9, 9, 9});
  dst.set_pixels(2, 0, 3, 2, block);
  EXPECT_EQ(dst.get_pixel(2, 0), (Color{1, 2, 0, 255}));
  EXPECT_EQ(dst.get_pixel(4, 1), (Color{3, 3, 0, 255}));
  EXPECT_EQ(dst.get_pixel(1, 0), (Color{9, 9, 9, 9}));  // left of the block
  EXPECT_EQ(dst.get_pixel(2, 2), (Color{9, 9, 9, 9}));  // above it
}

// The gauge: rows 0..h-1 of the full picture over the empty one rise from the bottom edge.
TEST(Texture, CopyingTheLowestRowsFillsFromTheBottom) {
  Texture empty(60, 150, {0, 0, 255, 255});
  Texture full(60, 150, {255, 0, 0, 255});
  Texture shown(60, 150);
  shown.set_pixels(0, 0, 60, 150, empty.get_pixels(0, 0, 60, 150));
  const int h = 45;
  for (int x = 0; x < 60; ++x)
    for (int y = 0; y < h; ++y) shown.set_pixel(x, y, full.get_pixel(x, y));
  EXPECT_EQ(shown.get_pixel(30, 0), full.get_pixel(0, 0));
  EXPECT_EQ(shown.get_pixel(59, h - 1), full.get_pixel(0, 0));
  EXPECT_EQ(shown.get_pixel(0, h), empty.get_pixel(0, 0));
  EXPECT_EQ(shown.get_pixel(0, 149), empty.get_pixel(0, 0));
}

struct CopyCase {
  const char* name;
  int src_w, src_h;    // the source; the target is 5 x 4
  int x, y, w, h;      // the block asked for
  int x0, y0, x1, y1;  // the target pixels that must change (x1, y1 past the end)
};

// A block copy lands where it came from, clipped to both pictures; the rest is untouched.
TEST(Texture, CopyBlockCopiesTheSamePlaceClippedToBothPictures) {
  const CopyCase cases[] = {
      {"inside", 5, 4, 1, 1, 3, 2, 1, 1, 4, 3},
      {"the lowest rows", 5, 4, 0, 0, 5, 2, 0, 0, 5, 2},
      {"over the edges", 5, 4, -2, -1, 9, 9, 0, 0, 5, 4},
      {"a smaller source", 3, 2, 0, 0, 5, 4, 0, 0, 3, 2},
      {"empty", 5, 4, 1, 1, 0, 3, 0, 0, 0, 0},
      {"negative size", 5, 4, 1, 1, -2, 3, 0, 0, 0, 0},
      {"outside", 5, 4, 6, 0, 2, 2, 0, 0, 0, 0},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto src = coordinate_texture(c.src_w, c.src_h);
    Texture dst(5, 4, {9, 9, 9, 9});
    dst.copy_block(*src, c.x, c.y, c.w, c.h);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) {
        const bool copied = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
        const Color expected = copied ? Color{uint8_t(x), uint8_t(y), 0, 255} : Color{9, 9, 9, 9};
        EXPECT_EQ(dst.get_pixel(x, y), expected) << x << "," << y;
      }
  }
}

TEST(Texture, OutOfRangeAccessIsClampedOrSkipped) {
  auto owned = coordinate_texture(4, 3);
  Texture& t = *owned;
  EXPECT_EQ(t.get_pixel(-3, 1), (Color{0, 1, 0, 255}));
  EXPECT_EQ(t.get_pixel(10, 10), (Color{3, 2, 0, 255}));
  t.set_pixel(4, 0, {7, 7, 7, 7});
  t.set_pixel(-1, 0, {7, 7, 7, 7});
  EXPECT_EQ(t.pixels(), coordinate_texture(4, 3)->pixels());

  // A block hanging over the edge: the outside reads transparent, writes there are dropped.
  const std::vector<Color> block = t.get_pixels(3, 2, 2, 2);
  EXPECT_EQ(block, (std::vector<Color>{{3, 2, 0, 255}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}));
  t.set_pixels(3, 2, 2, 2, std::vector<Color>(4, Color{8, 8, 8, 8}));
  EXPECT_EQ(t.get_pixel(3, 2), (Color{8, 8, 8, 8}));
  EXPECT_EQ(t.get_pixel(2, 2), (Color{2, 2, 0, 255}));
}

TEST(Texture, BlockOfTheWrongLengthIsALogLineAndChangesNothing) {
  auto owned = coordinate_texture(4, 4);
  Texture& t = *owned;
  LogCapture log;
  t.set_pixels(0, 0, 2, 2, std::vector<Color>(3, Color{1, 1, 1, 1}));
  EXPECT_EQ(t.pixels(), coordinate_texture(4, 4)->pixels());
  EXPECT_TRUE(log.contains("texture block 2x2 given 3 pixels; nothing written"));
}

TEST(Texture, ApplyBumpsTheVersionAndIdsAreNeverShared) {
  Texture a(2, 2), b(2, 2);
  EXPECT_NE(a.id(), b.id());
  const uint64_t v = a.version();
  a.set_pixel(0, 0, {1, 2, 3, 4});
  EXPECT_EQ(a.version(), v);
  a.apply();
  EXPECT_GT(a.version(), v);
}

class SpriteFiles : public UiFixture {
 protected:
  // Top half red, bottom half blue, as a viewer sees the file.
  void write_split_png(const std::string& resource, int width = 4, int height = 6) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    for (int row = 0; row < height; ++row) {
      auto* p = static_cast<uint8_t*>(s->pixels) + row * s->pitch;
      for (int x = 0; x < width; ++x) {
        const bool top = row < height / 2;
        const uint8_t px[4] = {uint8_t(top ? 255 : 0), uint8_t(x * 10), uint8_t(top ? 0 : 255), 255};
        std::copy(px, px + 4, p + 4 * x);
      }
    }
    const auto file = root_ / (resource + ".png");
    std::filesystem::create_directories(file.parent_path());
    ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0);
    SDL_FreeSurface(s);
  }
};

TEST_F(SpriteFiles, LoadedPixelsHaveRowZeroAtTheBottom) {
  write_split_png("Sprites/Gauge/Full");
  auto t = Texture::load("Sprites/Gauge/Full");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width(), 4);
  EXPECT_EQ(t->height(), 6);
  EXPECT_EQ(t->get_pixel(0, 0), (Color{0, 0, 255, 255}));
  EXPECT_EQ(t->get_pixel(3, 5), (Color{255, 30, 0, 255}));
  // A loaded texture is the caller's own: writing it leaves the shared sprite alone.
  t->set_pixel(0, 0, {1, 1, 1, 1});
  EXPECT_EQ(load_sprite("Sprites/Gauge/Full")->get_pixel(0, 0), (Color{0, 0, 255, 255}));
}

// Loads after the first reuse the decoded picture, yet each is a texture of its own, and a
// file written again is read again.
TEST_F(SpriteFiles, EveryLoadIsItsOwnTextureOfTheFileAsItIsNow) {
  write_split_png("Sprites/Gauge/Empty");
  auto first = Texture::load("Sprites/Gauge/Empty");
  ASSERT_NE(first, nullptr);
  first->set_pixel(0, 0, {1, 1, 1, 1});
  auto second = Texture::load("Sprites/Gauge/Empty");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second->id(), first->id());
  EXPECT_EQ(second->get_pixel(0, 0), (Color{0, 0, 255, 255}));
  EXPECT_EQ(second->pixels().size(), 24u);

  write_split_png("Sprites/Gauge/Empty", 2, 8);
  auto rewritten = Texture::load("Sprites/Gauge/Empty");
  ASSERT_NE(rewritten, nullptr);
  EXPECT_EQ(rewritten->width(), 2);
  EXPECT_EQ(rewritten->height(), 8);
  EXPECT_EQ(rewritten->get_pixel(1, 7), (Color{255, 10, 0, 255}));

  std::filesystem::remove(root_ / "Sprites/Gauge/Empty.png");
  LogCapture log;
  EXPECT_EQ(Texture::load("Sprites/Gauge/Empty"), nullptr);
}

TEST_F(SpriteFiles, MissingSpriteWarnsOncePerPath) {
  LogCapture log;
  EXPECT_EQ(Texture::load("Sprites/Nope"), nullptr);
  EXPECT_EQ(load_sprite("Sprites/Nope"), nullptr);
  EXPECT_EQ(load_sprite("Sprites/Nope"), nullptr);
  EXPECT_EQ(load_sprite("Sprites/Other"), nullptr);
  EXPECT_EQ(load_sprite("../outside"), nullptr);
  int nope = 0, other = 0;
  for (const auto& line : log.lines()) {
    EXPECT_EQ(line.level, LogLevel::Warning);
    nope += line.text.find("Sprites/Nope") != std::string::npos;
    other += line.text.find("Sprites/Other") != std::string::npos;
  }
  EXPECT_EQ(nope, 1);
  EXPECT_EQ(other, 1);
}

TEST_F(SpriteFiles, UnreadableFileIsAWarningNotACrash) {
  std::FILE* f = std::fopen((root_ / "Sprites" / "Broken.png").string().c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("not a picture", f);
  std::fclose(f);
  LogCapture log;
  EXPECT_EQ(load_sprite("Sprites/Broken"), nullptr);
  EXPECT_TRUE(log.contains_substring("Sprites/Broken could not be read"));
}

TEST_F(SpriteFiles, ChangingTheResourceRootServesTheNewFile) {
  write_split_png("Sprites/A");
  ASSERT_NE(load_sprite("Sprites/A"), nullptr);
  const auto other = root_ / "other";
  std::filesystem::create_directories(other);
  set_resource_root(other);
  EXPECT_EQ(load_sprite("Sprites/A"), nullptr);  // not there
  set_resource_root(root_);
  EXPECT_NE(load_sprite("Sprites/A"), nullptr);
}

// A sprite keeps only its size after the check; its rows come from the file when drawn and
// its pixels when read, both the same picture the eager copy holds.
TEST_F(SpriteFiles, ASpriteReadsTheSameFromItsFileAsFromMemory) {
  write_split_png("Sprites/Lazy");
  const auto eager = Texture::load("Sprites/Lazy");
  const auto lazy = load_sprite("Sprites/Lazy");
  ASSERT_NE(eager, nullptr);
  ASSERT_NE(lazy, nullptr);
  ASSERT_EQ(lazy->width(), 4);
  ASSERT_EQ(lazy->height(), 6);
  std::vector<Color> streamed;
  lazy->read_rows_from_top([&](int y, const Color* row) {
    EXPECT_EQ(y, static_cast<int>(streamed.size()) / 4);
    streamed.insert(streamed.end(), row, row + 4);
  });
  std::vector<Color> top_first;
  for (int y = 5; y >= 0; --y)
    for (int x = 0; x < 4; ++x) top_first.push_back(eager->get_pixel(x, y));
  EXPECT_EQ(streamed, top_first);
  EXPECT_EQ(lazy->pixels(), eager->pixels());
}

// The file may change or go after the sprite was checked: the picture is then transparent,
// one error line says so, and both ways of reading it agree.
TEST_F(SpriteFiles, ASpriteWhoseFileWentAwayIsTransparentWithOneErrorLine) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> spoil;
    const char* why;
  };
  const Case cases[] = {
      {"Removed", [](const std::filesystem::path& f) { std::filesystem::remove(f); }, "No such file"},
      {"Resized",
       [](const std::filesystem::path& f) {
         SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 3, 32, SDL_PIXELFORMAT_RGBA32);
         SDL_FillRect(s, nullptr, 0xffffffff);
         IMG_SavePNG(s, f.string().c_str());
         SDL_FreeSurface(s);
       },
       "it is 3x3 now"},
      {"Garbled",
       [](const std::filesystem::path& f) {
         std::FILE* out = std::fopen(f.string().c_str(), "wb");
         std::fputs("not a picture", out);
         std::fclose(out);
       },
       "not a PNG file"},
  };
  for (const Case& c : cases) {
    for (const bool drawn_first : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (drawn_first ? ", drawn first" : ", read first"));
      const std::string name = std::string("Sprites/") + c.name + (drawn_first ? "D" : "R");
      write_split_png(name);
      const auto t = load_sprite(name);
      ASSERT_NE(t, nullptr);
      c.spoil(root_ / (name + ".png"));
      LogCapture log;
      std::vector<Color> streamed;
      const auto stream = [&] {
        t->read_rows_from_top([&](int y, const Color* row) {
          if (y == 0) streamed.clear();  // a failed file hands the rows again from the top
          streamed.insert(streamed.end(), row, row + 4);
        });
      };
      if (drawn_first) stream();
      EXPECT_EQ(t->get_pixel(0, 0), (Color{0, 0, 0, 0}));
      if (!drawn_first) stream();
      EXPECT_EQ(streamed, std::vector<Color>(24, Color{0, 0, 0, 0}));
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
      EXPECT_NE(log.lines()[0].text.find(c.why), std::string::npos) << log.lines()[0].text;
    }
  }
}

}  // namespace
}  // namespace pf::test
