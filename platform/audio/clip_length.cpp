/*
 * Works out a clip's length from a few header fields. Both readers take the file's size first,
 * fetch raw bytes through read_at and assemble little-endian numbers from them, then divide: data
 * bytes by byte rate, or last granule position by sample rate. A failed read, a wrong signature or
 * a zero divisor ends in nullopt.
 */
#include "clip_length.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace pf {
namespace {

uint32_t le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint64_t le64(const unsigned char* p) { return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32; }

// Clears the flags of an earlier read first, since a stream in a failed state does not read. A
// short read counts as failure, so out is complete only when this returns true.
bool read_at(std::ifstream& in, uint64_t offset, unsigned char* out, size_t n) {
  in.clear();
  in.seekg(static_cast<std::streamoff>(offset));
  return static_cast<bool>(in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n)));
}

}  // namespace

std::optional<double> wav_seconds(const std::filesystem::path& file) {
  std::error_code ec;
  const uint64_t size = std::filesystem::file_size(file, ec);
  std::ifstream in(file, std::ios::binary);
  unsigned char head[12];
  if (ec || !in || !read_at(in, 0, head, sizeof head)) return std::nullopt;
  if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return std::nullopt;

  uint32_t byte_rate = 0;
  // Optional rather than 0, so an empty data chunk counts as found and gives 0 seconds.
  std::optional<uint64_t> data_bytes;
  uint64_t pos = 12;
  // Chunks in any order; a bounded walk so a hostile file cannot spin.
  for (int chunks = 0; chunks < 64 && pos + 8 <= size && !(byte_rate && data_bytes); ++chunks) {
    unsigned char ch[8];
    if (!read_at(in, pos, ch, sizeof ch)) return std::nullopt;
    // Held in 64 bits so that adding it to pos cannot wrap.
    const uint64_t chunk_size = le32(ch + 4);
    const uint64_t body = pos + 8;
    if (std::memcmp(ch, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (chunk_size < sizeof fmt || !read_at(in, body, fmt, sizeof fmt)) return std::nullopt;
      const uint16_t channels = le16(fmt + 2);
      const uint32_t rate = le32(fmt + 4);
      byte_rate = le32(fmt + 8);
      if (channels == 0 || rate == 0 || byte_rate == 0) return std::nullopt;
    } else if (std::memcmp(ch, "data", 4) == 0) {
      // Writers that stream leave the size open (0xFFFFFFFF); the file's end bounds it.
      data_bytes = std::min(chunk_size, size - body);
    }
    // Chunks are padded to an even length: a 5-byte chunk at 12 has its body at 20 and its
    // successor at 26.
    pos = body + chunk_size + (chunk_size & 1);
  }
  if (!byte_rate || !data_bytes) return std::nullopt;
  return static_cast<double>(*data_bytes) / byte_rate;
}

std::optional<double> ogg_vorbis_seconds(const std::filesystem::path& file) {
  std::error_code ec;
  const uint64_t size = std::filesystem::file_size(file, ec);
  std::ifstream in(file, std::ios::binary);
  if (ec || !in || size < 58) return std::nullopt;

  // First page: 27-byte header, the segment table, then the identification packet
  // "\x01vorbis", version (4), channels (1), sample rate (4).
  unsigned char page[27 + 255 + 16];
  if (!read_at(in, 0, page, 27) || std::memcmp(page, "OggS", 4) != 0) return std::nullopt;
  const size_t segments = page[26];
  // Reads up to the end of the sample rate; segments is at most 255, so page has room.
  if (!read_at(in, 27, page + 27, segments + 16)) return std::nullopt;
  const unsigned char* packet = page + 27 + segments;
  if (packet[0] != 1 || std::memcmp(packet + 1, "vorbis", 6) != 0) return std::nullopt;
  const uint32_t rate = le32(packet + 12);
  if (rate == 0) return std::nullopt;

  // The last page's granule position is the number of samples in the stream.
  const uint64_t tail_size = std::min<uint64_t>(size, 65536);
  // An Ogg page is at most 65307 bytes, so a last page that ends the file fits whole.
  std::vector<unsigned char> tail(tail_size);
  if (!read_at(in, size - tail_size, tail.data(), tail.size())) return std::nullopt;
  // Runs backwards to meet the last page first. It starts at tail.size() - 14, where the granule
  // bytes i + 6 to i + 13 just fit.
  for (size_t i = tail.size() - 13; i-- > 0;) {
    if (std::memcmp(tail.data() + i, "OggS", 4) == 0 && tail[i + 4] == 0) {
      const uint64_t granule = le64(tail.data() + i + 6);
      if (granule == ~uint64_t{0}) continue;  // a page where no packet ends
      return static_cast<double>(granule) / rate;
    }
  }
  return std::nullopt;
}

}  // namespace pf
