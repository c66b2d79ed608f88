/*
 * Turns generated PNG and WAV files into plain structs that tests can compare field by field.
 * Headers and WAV samples are picked out of a byte vector by hand, with bounds checked before each
 * read, while PNG pixels go through libpng straight from the path. The bytes normally come from
 * read_bytes, whose empty result for a file it cannot open is then rejected by the parsers' length
 * checks. Failures come back as nullopt, with a reason except for the PNG header.
 */
#include "file_formats.h"

#include <png.h>

#include <cstring>
#include <fstream>

namespace asset_test {
namespace {

// PNG stores integers with the high byte first, RIFF with the low byte first, hence the two
// readers. Each byte is widened before the shift so that a top byte of 0x80 or more does not land
// in an int's sign bit.
uint32_t be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
uint32_t le32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

std::vector<uint8_t> read_bytes(const std::filesystem::path& file) {
  // Opening at the end makes tellg the file size; the seek back to 0 must come before the read.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

std::optional<PngHeader> parse_png_header(const std::vector<uint8_t>& bytes) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // 33 bytes are the 8-byte signature plus the whole IHDR chunk: 4 length, 4 type, 13 data and 4
  // CRC. The CRC is not compared here.
  if (bytes.size() < 33 || std::memcmp(bytes.data(), kSignature, 8) != 0) return std::nullopt;
  if (be32(&bytes[8]) != 13 || std::memcmp(&bytes[12], "IHDR", 4) != 0) return std::nullopt;
  PngHeader h;
  h.width = be32(&bytes[16]);
  h.height = be32(&bytes[20]);
  h.bit_depth = bytes[24];
  h.colour_type = bytes[25];
  return h;
}

std::optional<Picture> decode_png(const std::filesystem::path& file, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.string().c_str())) {
    error = image.message;
    return std::nullopt;
  }
  // Must be set before PNG_IMAGE_SIZE and the final read, as both follow it: libpng converts any
  // source to 8-bit RGBA, 4 bytes a pixel.
  image.format = PNG_FORMAT_RGBA;
  Picture pic;
  pic.width = static_cast<int>(image.width);
  pic.height = static_cast<int>(image.height);
  pic.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pic.rgba.data(), 0, nullptr)) {
    error = image.message;
    png_image_free(&image);
    return std::nullopt;
  }
  return pic;
}

std::optional<Wav> parse_wav(const std::vector<uint8_t>& bytes, std::string& error) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(&bytes[8], "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return std::nullopt;
  }
  // The RIFF size leaves out its own 8-byte header, so a 244-byte file must state 236.
  if (le32(&bytes[4]) != bytes.size() - 8) {
    error = "RIFF size does not match the file size";
    return std::nullopt;
  }
  Wav w;
  bool have_fmt = false;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const uint32_t size = le32(&bytes[at + 4]);
    const uint8_t* body = &bytes[at + 8];
    if (at + 8 + size > bytes.size()) {
      error = "chunk runs past the end of the file";
      return std::nullopt;
    }
    if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16) {
      w.format = le16(body);
      w.channels = le16(body + 2);
      w.rate = le32(body + 4);
      w.byte_rate = le32(body + 8);
      w.block_align = le16(body + 12);
      w.bits = le16(body + 14);
      have_fmt = true;
    } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
      if (!have_fmt) {
        error = "data chunk before fmt chunk";
        return std::nullopt;
      }
      if (at + 8 + size != bytes.size()) {
        error = "data chunk does not end the file";
        return std::nullopt;
      }
      if (size % 2 != 0) {
        error = "odd data size for 16-bit samples";
        return std::nullopt;
      }
      w.samples.resize(size / 2);
      // Going through int16_t restores the sign: bytes FF FF read as 65535 and become -1.
      for (size_t i = 0; i < w.samples.size(); ++i) w.samples[i] = static_cast<int16_t>(le16(body + 2 * i));
      return w;
    }
    // Chunks start on even offsets, so an odd body is followed by a pad byte its size omits: a
    // 5-byte chunk at 12 leads to 12 + 8 + 5 + 1 = 26.
    at += 8 + size + (size & 1);
  }
  error = have_fmt ? "no data chunk" : "no fmt chunk";
  return std::nullopt;
}

}  // namespace asset_test
