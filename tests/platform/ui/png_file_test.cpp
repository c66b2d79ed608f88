/*
 * Tests PNG reading and writing with pictures computed from formulas, so a swapped channel or row
 * shows up as a wrong colour. Input files come from libpng called directly, from chunks assembled
 * by hand, and from write_png itself. Files store the top row first while decoded pictures store
 * the bottom row first, so the tests flip y between the two. The sprite tests place files under
 * root_, call load_sprite and judge the outcome by the texture and the captured log lines. Failed
 * writes are judged by the reason text and by what is left on disk.
 */
#include "platform/ui/png_file.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/ui/sprites.h"
#include "platform/ui/texture.h"
#include "platform/ui/ui_fixture.h"
#include "support/temp_dir.h"

namespace pf::test {
namespace {

std::string read_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_bytes(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// The checksum PNG puts after a chunk, worked out bit by bit. `0u - (c & 1u)` is a mask: all ones
// when the low bit is set, so the polynomial is mixed in, and zero otherwise, so c is only
// shifted.
uint32_t crc32(const std::string& bytes) {
  uint32_t c = 0xffffffffu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// PNG stores integers with the high byte first: 4097 (0x1001) becomes the bytes 00 00 10 01.
std::string be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// One chunk: length, type, data, CRC (spoiled on request).
std::string chunk(const std::string& type, const std::string& data, bool bad_crc = false) {
  // The length counts the data alone, while the CRC covers type and data but not the length.
  // Flipping one bit of a correct CRC guarantees a mismatch.
  return be32(static_cast<uint32_t>(data.size())) + type + data + be32(crc32(type + data) ^ (bad_crc ? 1u : 0u));
}

const std::string kSignature = "\x89PNG\r\n\x1a\n";

// Width, height and five single-byte fields: 8 bits per channel, colour type 6 (RGBA), then zeros.
// The explicit 5 is needed because a plain C string would end at the first zero byte.
std::string ihdr(uint32_t w, uint32_t h) { return chunk("IHDR", be32(w) + be32(h) + std::string("\x08\x06\0\0\0", 5)); }

// A test picture: what a pixel of the decoded texture should be, y from the bottom row.
Color expected_pixel(int x, int y) {
  // Red follows the column and green the row, so a mirrored or flipped picture cannot match: (1,
  // 0) gives 50, 5, 7. Values wrap at 256, which matters for wide pictures but not for the 5x3
  // ones.
  return {static_cast<uint8_t>(40 * x + 10), static_cast<uint8_t>(60 * y + 5), static_cast<uint8_t>(7 * (x + y)), 255};
}

// Writes a small picture with libpng itself in the given form, so the reader meets each
// colour type as other programs write it.
struct Form {
  const char* name;
  int color_type;
  int bit_depth;
  bool interlaced;
  bool gray;  // the picture's colours are greys (r) so a grey file can hold them
  bool transparent_first;  // pixel (0, top row) is fully transparent (alpha, or tRNS)
};

// Asserts in here end this helper only, not the test that called it. Bit depths of 8 and 16 are
// supported, and a palette picture may have at most 256 pixels because each one takes its own
// palette entry.
void write_with_libpng(const std::filesystem::path& file, const Form& f, int w, int h) {
  std::FILE* fp = std::fopen(file.c_str(), "wb");
  ASSERT_NE(fp, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // setjmp returns 0 on the first pass. If a later libpng call fails, libpng jumps back here with
  // a non-zero value and the assert reports it.
  ASSERT_EQ(setjmp(png_jmpbuf(png)), 0);
  png_init_io(png, fp);
  png_set_IHDR(png, info, w, h, f.bit_depth, f.color_type, f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  if (f.color_type == PNG_COLOR_TYPE_PALETTE) {
    // Entries are added in file order, top row first, so the pixel at (row, x) has index row * w +
    // x, the value stored in the rows below.
    for (int y = h - 1; y >= 0; --y)
      for (int x = 0; x < w; ++x) {
        const Color c = expected_pixel(x, y);
        palette.push_back({c.r, c.g, c.b});
      }
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (f.transparent_first) {
      // Alpha entries match palette entries by position, and entries without one are opaque. A
      // single 0 therefore clears just index 0, the first pixel of the top row.
      png_byte alpha[1] = {0};
      png_set_tRNS(png, info, alpha, 1, nullptr);
    }
  }
  const int channels = png_get_channels(png, info);
  const int bytes = f.bit_depth / 8;
  std::vector<std::vector<png_byte>> rows(h, std::vector<png_byte>(static_cast<size_t>(w * channels * bytes)));
  for (int row = 0; row < h; ++row) {
    for (int x = 0; x < w; ++x) {
      // `row` counts from the top and expected_pixel from the bottom: with h = 3, row 0 holds the
      // colours of y = 2.
      Color c = expected_pixel(x, h - 1 - row);
      if (f.gray) c.g = c.b = c.r;
      if (f.transparent_first && row == 0 && x == 0) c.a = 0;
      std::vector<uint8_t> values;
      if (f.color_type == PNG_COLOR_TYPE_PALETTE) values = {static_cast<uint8_t>(row * w + x)};
      else if (f.color_type == PNG_COLOR_TYPE_GRAY) values = {c.r};
      else if (f.color_type == PNG_COLOR_TYPE_GRAY_ALPHA) values = {c.r, c.a};
      else if (f.color_type == PNG_COLOR_TYPE_RGB) values = {c.r, c.g, c.b};
      else values = {c.r, c.g, c.b, c.a};
      for (size_t k = 0; k < values.size(); ++k)
        for (int b = 0; b < bytes; ++b)  // 16 bits: the value in both bytes, so it strips back exactly
          rows[row][(x * channels + k) * bytes + b] = values[k];
    }
  }
  // These point into `rows`, which must stay alive and unresized until png_write_png has run.
  std::vector<png_bytep> pointers;
  for (auto& r : rows) pointers.push_back(r.data());
  png_set_rows(png, info, pointers.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(fp);
}

class PngRead : public ::testing::TestWithParam<Form> {};

TEST_P(PngRead, EveryColourTypeDecodesToRgbaBottomRowFirst) {
  const Form& f = GetParam();
  cptest::TempDir dir("png");
  const auto file = dir / "p.png";
  constexpr int w = 5, h = 3;
  write_with_libpng(file, f, w, h);
  PngPicture picture;
  std::string why;
  ASSERT_TRUE(read_png(file, picture, why)) << why;
  ASSERT_EQ(picture.width, w);
  ASSERT_EQ(picture.height, h);
  ASSERT_EQ(picture.pixels.size(), static_cast<size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Applies the same changes the writer made: grey from red, then alpha 0 at the top left,
      // which is y = h - 1 when counting from the bottom.
      Color want = expected_pixel(x, y);
      if (f.gray) want.g = want.b = want.r;
      if (f.transparent_first && x == 0 && y == h - 1) want.a = 0;
      const Color got = picture.pixels[static_cast<size_t>(y * w + x)];
      EXPECT_EQ(got, want) << "pixel " << x << "," << y << " got " << int(got.r) << "," << int(got.g) << ","
                           << int(got.b) << "," << int(got.a);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, PngRead,
    ::testing::Values(Form{"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, true},
                      Form{"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false, false},
                      Form{"gray8", PNG_COLOR_TYPE_GRAY, 8, false, true, false},
                      Form{"grayalpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, true, true},
                      Form{"palette_trns", PNG_COLOR_TYPE_PALETTE, 8, false, false, true},
                      Form{"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, true},
                      Form{"rgba8_interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false, true}),
    [](const ::testing::TestParamInfo<Form>& row) { return std::string(row.param.name); });

// Standard error as written while `fn` runs (our log's own copy is switched off).
template <typename Fn>
std::string stderr_during(const std::filesystem::path& capture, Fn fn) {
  set_log_to_stderr(false);
  // Text already buffered must leave before descriptor 2 is switched, or it would land in the
  // capture file. Redirecting the descriptor rather than the stream also catches output from C
  // libraries.
  std::fflush(stderr);
  const int saved = ::dup(2);
  std::FILE* out = std::fopen(capture.c_str(), "w");
  ::dup2(::fileno(out), 2);
  fn();
  // Flushed while descriptor 2 still leads to the capture file; after the switch back, buffered
  // text would go to the real standard error and be missed.
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::fclose(out);
  set_log_to_stderr(true);
  return read_bytes(capture);
}

class SpriteFileChecks : public UiFixture {};

// The reason in the log shows how far reading got: it must name the declared size, not a
// decompression error.
TEST_F(SpriteFileChecks, ADeclaredSizeOverTheBoundIsRefusedBeforeAnyRowIsDecoded) {
  struct Case {
    uint32_t w, h;
    const char* size;
  };
  // The image data is no zlib stream at all: decoding it would fail with another reason.
  const std::string garbage = chunk("IDAT", "not compressed pixels") + chunk("IEND", "");
  // 4097x1 and 1x4097 hold few pixels, so they pass only if each side is checked on its own rather
  // than the area.
  for (const Case& c : {Case{20000, 20000, "20000x20000"}, Case{4097, 1, "4097x1"}, Case{1, 4097, "1x4097"}}) {
    SCOPED_TRACE(c.size);
    const std::string name = std::string("Sprites/Huge") + c.size;
    write_bytes(root_ / (name + ".png"), kSignature + ihdr(c.w, c.h) + garbage);
    LogCapture log;
    // Loaded twice on purpose: both calls return null, yet the log must hold a single line, so the
    // repeated failure is silent. Every case uses its own sprite name for that reason.
    EXPECT_EQ(load_sprite(name), nullptr);
    EXPECT_EQ(load_sprite(name), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.lines()[0].text, "sprite " + name + " could not be read: declares " + c.size +
                                       " pixels, over the 4096x4096 limit");
  }
}

TEST_F(SpriteFileChecks, APictureAtTheBoundStillLoads) {
  Form rgba{"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, false};
  std::filesystem::create_directories(root_ / "Sprites");
  write_with_libpng(root_ / "Sprites/Wide.png", rgba, kMaxPictureSide, 2);
  const auto t = load_sprite("Sprites/Wide");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width(), kMaxPictureSide);
  // Also proves the rows are the right way up: green is 5 in the bottom row and would be 65 in the
  // one above.
  EXPECT_EQ(t->get_pixel(1, 0), expected_pixel(1, 0));
}

TEST_F(SpriteFileChecks, LibpngsOwnMessagesGoToOurLogAndNeverStraightToStandardError) {
  // A good picture to build on, written by our own writer.
  const auto good = root_ / "good.png";
  // One row of 3 RGBA pixels, handed out for both rows of the picture.
  std::vector<uint8_t> row(3 * 4, 200);
  std::string why;
  ASSERT_TRUE(write_png(good, 3, 2, [&](int) { return row.data(); }, why)) << why;
  const std::string bytes = read_bytes(good);
  // An IHDR chunk takes 4 bytes of length, 4 of type, 13 of data and 4 of CRC, 25 in all. The
  // offset is thus 8 + 25 = 33, a chunk boundary where another chunk can be inserted.
  const size_t after_ihdr = kSignature.size() + 25;

  struct Case {
    const char* name;
    std::string file;
    bool loads;
    LogLevel level;
  };
  // An ancillary chunk with a broken CRC is dropped with a warning; a critical one is fatal.
  std::string bad_idat = bytes;
  // find gives the position of the type, which follows a 4-byte length, so 5 back is the final
  // byte of the chunk before.
  bad_idat[bytes.find("IEND") - 5] ^= 0x55;  // last byte of the IDAT CRC
  // The text chunk needs its explicit length of 10 because a zero byte separates the keyword from
  // the text: 7 + 1 + 2.
  const Case cases[] = {
      {"Sprites/BadText", bytes.substr(0, after_ihdr) + chunk("tEXt", std::string("Comment\0hi", 10), true) +
                              bytes.substr(after_ihdr), true, LogLevel::Warning},
      {"Sprites/BadData", bad_idat, false, LogLevel::Warning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_bytes(root_ / (std::string(c.name) + ".png"), c.file);
    LogCapture log;
    std::shared_ptr<const Texture> t;
    const std::string err = stderr_during(root_ / "stderr.txt", [&] { t = load_sprite(c.name); });
    EXPECT_EQ(err, "");
    EXPECT_EQ(t != nullptr, c.loads);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, c.level);
    EXPECT_NE(log.lines()[0].text.find("CRC error"), std::string::npos) << log.lines()[0].text;
  }
}

TEST(PngWrite, WhatIsWrittenReadsBackTheSame) {
  cptest::TempDir dir("png");
  constexpr int w = 7, h = 5;
  std::vector<uint8_t> rows(static_cast<size_t>(w * h * 4));
  // 37 is odd, so the first 256 values are all different modulo 256. The 140 bytes used here never
  // repeat, and any mixed-up pixel or channel shows.
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 37 + 11);
  std::string why;
  ASSERT_TRUE(write_png(dir / "p.png", w, h, [&](int y) { return &rows[static_cast<size_t>(y * w * 4)]; }, why));
  PngPicture back;
  ASSERT_TRUE(read_png(dir / "p.png", back, why)) << why;
  ASSERT_EQ(back.width, w);
  ASSERT_EQ(back.height, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // write_png asks for rows from the top, so source row y is found at h - 1 - y in the decoded
      // picture.
      const uint8_t* p = &rows[static_cast<size_t>((y * w + x) * 4)];
      EXPECT_EQ(back.pixels[static_cast<size_t>((h - 1 - y) * w + x)], (Color{p[0], p[1], p[2], p[3]}));
    }
}

// Incompressible rows, so the file is as large as the picture.
std::vector<uint8_t> noise(int w, int h) {
  std::vector<uint8_t> out(static_cast<size_t>(w * h * 4));
  uint32_t s = 12345;
  // Takes the top byte of each step because the low bits of such a generator repeat quickly. The
  // fixed seed gives the same bytes on every run.
  for (auto& b : out) b = static_cast<uint8_t>((s = s * 1103515245u + 12345u) >> 24);
  return out;
}

TEST(PngWrite, AFailedWriteIsReportedAndLeavesNoPartialFile) {
  cptest::TempDir dir("png");
  constexpr int w = 256, h = 256;
  const std::vector<uint8_t> pixels = noise(w, h);
  const PngRowSource rows = [&](int y) { return &pixels[static_cast<size_t>(y * w * 4)]; };
  std::string why;

  // A device that is always full: refused, and the device itself is left alone.
  EXPECT_FALSE(write_png("/dev/full", w, h, rows, why));
  EXPECT_EQ(why, "No space left on device");
  EXPECT_TRUE(std::filesystem::exists("/dev/full"));

  // A folder that does not exist.
  why.clear();
  EXPECT_FALSE(write_png(dir / "none" / "p.png", w, h, rows, why));
  EXPECT_EQ(why, "No such file or directory");

  // A picture whose rows cannot be made: nothing is left behind.
  why.clear();
  // Rows 0 to 99 are supplied before the null one, so the failure comes after writing has begun.
  EXPECT_FALSE(write_png(dir / "undrawn.png", w, h, [&](int y) { return y < 100 ? rows(y) : nullptr; }, why));
  EXPECT_EQ(why, "the picture could not be drawn");
  EXPECT_FALSE(std::filesystem::exists(dir / "undrawn.png"));

  // A disk that fills up part way (a file size limit): the truncated file is removed.
  const auto file = dir / "full-disk.png";
  // The size limit applies to a whole process and its lowered hard limit cannot normally be raised
  // again, so a child takes it and the test process stays unaffected.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // By default this signal kills the process at the limit. Ignored, it lets the write fail with
    // an error that write_png can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // 16 KiB is far below the 256 * 256 * 4 = 262144 bytes of noise, so the limit is hit part way
    // through.
    const rlimit limit{16 * 1024, 16 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // A failed expectation in the child would not reach the parent's results, so the verdict
    // travels as the exit status. _exit also skips destructors, leaving the temporary folder to
    // the parent.
    std::string child_why;
    const bool ok = write_png(file, w, h, rows, child_why);
    ::_exit(!ok && child_why == "File too large" ? 0 : 1);
  }
  int status = 0;
  // Waiting first ensures the child has finished with the file before its absence is checked.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail with the file size limit";
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace pf::test
