// Clip lengths as the silent back end reads them from file headers.
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/audio.h"
#include "sound_files.h"

namespace pf {
namespace {
using audio_test::ResourceRoot;
using audio_test::WavFormat;

// The length is frames over rate, whatever the channels and bits: 22050 frames at 44100 Hz last
// 0.5 s. The fifth format field puts an extra chunk before the data, which the reader has to step
// over.
TEST(ClipLength, ComesFromTheWaveHeader) {
  struct Case {
    const char* name;
    WavFormat format;
    double seconds;
  };
  const Case cases[] = {
      {"8-bit mono", {8000, 1, 8, 4000}, 0.5},
      {"16-bit stereo", {44100, 2, 16, 22050}, 0.5},
      {"16-bit mono 22 kHz", {22050, 1, 16, 2205}, 0.1},
      {"chunk before the data", {8000, 1, 8, 8000, true}, 1.0},
      {"empty data", {8000, 1, 8, 0}, 0.0},
  };
  ResourceRoot root;
  auto audio = AudioSystem::create_silent();
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "Sounds/len" + std::to_string(n++);
    root.wav(path, c.format);
    const auto seconds = audio->clip_seconds(path);
    // An empty data chunk still has a length, 0.0; having no value is kept for files that cannot
    // be read.
    ASSERT_TRUE(seconds.has_value());
    EXPECT_NEAR(*seconds, c.seconds, 1e-9);
  }
}

TEST(ClipLength, BrokenOrMissingFilesHaveNone) {
  ResourceRoot root;
  std::string truncated = audio_test::wav_bytes({});
  truncated.resize(30);  // inside the format chunk
  // With a byte rate of zero there is no length to work out, so the answer must be none and not an
  // infinite number.
  std::string zero_rate = audio_test::wav_bytes({});
  for (int i = 28; i < 32; ++i) zero_rate[i] = 0;  // byte rate
  root.write("Sounds/noise", ".wav", "this is not a wave file at all, only text");
  root.write("Sounds/truncated", ".wav", truncated);
  root.write("Sounds/zero_rate", ".wav", zero_rate);
  auto audio = AudioSystem::create_silent();
  for (const char* path : {"Sounds/noise", "Sounds/truncated", "Sounds/zero_rate", "Sounds/missing"})
    EXPECT_FALSE(audio->clip_seconds(path).has_value()) << path;
}

// One Ogg page; the reader looks at the identification header and granule positions only.
std::string ogg_page(uint64_t granule, const std::string& body) {
  std::string out = "OggS";
  out += '\0';  // version
  out += '\0';  // flags
  // The granule position is written lowest byte first, as Ogg stores it.
  for (int i = 0; i < 8; ++i) out += static_cast<char>((granule >> (8 * i)) & 0xff);
  out += std::string(12, '\0');  // serial, sequence, checksum
  // One segment, whose length has to fit in a single byte below 255; a longer body would need more
  // entries in the table.
  out += static_cast<char>(1);
  out += static_cast<char>(body.size());
  return out + body;
}

TEST(ClipLength, ComesFromTheLastOggGranule) {
  std::string id = "\x01vorbis";
  id += std::string(4, '\0');                    // version
  id += '\x01';                                  // channels
  audio_test::put32(id, 22050);                  // sample rate
  id += std::string(12, '\0') + "\xb8\x01";      // bit rates, block sizes, framing
  // The last page carries the all-ones granule, so the reader must pass it over and use the 44100
  // before it: 44100 / 22050 = 2 s.
  const std::string file = ogg_page(0, id) + ogg_page(44100, std::string(100, 'x')) +
                           ogg_page(~uint64_t{0}, std::string(50, 'y'));  // no packet ends here
  ResourceRoot root;
  root.write("Sounds/music", ".ogg", file);
  auto audio = AudioSystem::create_silent();
  const auto seconds = audio->clip_seconds("Sounds/music");
  ASSERT_TRUE(seconds.has_value());
  EXPECT_DOUBLE_EQ(*seconds, 2.0);
}

TEST(ClipLength, WaveIsPreferredOverOgg) {
  ResourceRoot root;
  root.wav("Sounds/both", {8000, 1, 8, 2000});
  // Text that is no Ogg file: reading it would give no length, while the wave gives 2000 / 8000 =
  // 0.25 s.
  root.write("Sounds/both", ".ogg", "not read");
  auto audio = AudioSystem::create_silent();
  EXPECT_EQ(audio->clip_seconds("Sounds/both"), 0.25);
}

}  // namespace
}  // namespace pf
