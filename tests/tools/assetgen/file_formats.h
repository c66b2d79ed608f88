#pragma once
// Readers for the generated files, independent of the generator: PNG header and pixels,
// and WAV header and samples.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace asset_test {

std::vector<uint8_t> read_bytes(const std::filesystem::path& file);

struct PngHeader {
  uint32_t width = 0;
  uint32_t height = 0;
  int bit_depth = 0;
  int colour_type = 0;  // 6 = RGBA
};
// Signature and IHDR chunk, the first chunk of a valid file; nullopt if malformed.
std::optional<PngHeader> parse_png_header(const std::vector<uint8_t>& bytes);

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // top row first
  const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};
// Full decode (checks chunk CRCs and the compressed stream); nullopt with `error` set.
std::optional<Picture> decode_png(const std::filesystem::path& file, std::string& error);

struct Wav {
  uint16_t format = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint32_t byte_rate = 0;
  uint16_t block_align = 0;
  uint16_t bits = 0;
  std::vector<int16_t> samples;
};
// RIFF/WAVE with a fmt and a data chunk whose size matches the file; nullopt with
// `error` set.
std::optional<Wav> parse_wav(const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace asset_test
