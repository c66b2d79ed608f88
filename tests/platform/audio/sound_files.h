#pragma once
// Small sound files written at run time under a temporary resource root.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/resources.h"
#include "support/temp_dir.h"

namespace pf::audio_test {

inline void put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>((v >> 8) & 0xff);
}
inline void put32(std::string& out, uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

struct WavFormat {
  uint32_t rate = 8000;
  uint16_t channels = 1;
  uint16_t bits = 8;
  uint32_t frames = 4000;  // 0.5 s at the defaults
  bool list_chunk_first = false;  // an odd-sized chunk before the data, as editors write
};

// A PCM WAVE file of a quiet square wave.
inline std::string wav_bytes(const WavFormat& s) {
  const uint32_t block = s.channels * (s.bits / 8u);
  std::string data;
  for (uint32_t f = 0; f < s.frames; ++f) {
    const bool high = (f / 20) % 2 == 0;
    for (uint16_t c = 0; c < s.channels; ++c) {
      if (s.bits == 8) data += static_cast<char>(high ? 0x90 : 0x70);
      else put16(data, high ? 0x0800 : 0xf800);
    }
  }
  std::string out = "RIFF";
  put32(out, 0);  // patched below
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);
  put16(out, s.channels);
  put32(out, s.rate);
  put32(out, s.rate * block);
  put16(out, static_cast<uint16_t>(block));
  put16(out, s.bits);
  if (s.list_chunk_first) {
    out += "LIST";
    put32(out, 5);
    out += std::string("abcde") + '\0';  // padded to even
  }
  out += "data";
  put32(out, static_cast<uint32_t>(data.size()));
  out += data;
  const uint32_t riff = static_cast<uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<char>((riff >> (8 * i)) & 0xff);
  return out;
}

// A resource root in a temporary folder, installed for the fixture's life.
class ResourceRoot {
 public:
  ResourceRoot() : old_(resource_root()) { set_resource_root(dir_.path()); }
  ~ResourceRoot() { set_resource_root(old_); }
  ResourceRoot(const ResourceRoot&) = delete;
  ResourceRoot& operator=(const ResourceRoot&) = delete;

  // Writes `bytes` as the file for resource path `resource` plus `extension`.
  std::filesystem::path write(const std::string& resource, const std::string& extension, const std::string& bytes) {
    const auto file = dir_.path() / (resource + extension);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
  }
  std::filesystem::path wav(const std::string& resource, const WavFormat& format = {}) {
    return write(resource, ".wav", wav_bytes(format));
  }
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  cptest::TempDir dir_{"pf-audio"};
  std::filesystem::path old_;
};

}  // namespace pf::audio_test
