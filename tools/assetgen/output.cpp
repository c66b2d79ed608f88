/*
 * Turns canvases into PNG bytes and sample lists into WAV bytes, then saves both through one
 * shared file writer. Failures do not throw from the encoding or stream checks here; they add a
 * message to the error list and the run goes on. A resource enters the written list only after its
 * file was closed without error, so the two lists together tell how the run went.
 */
#include "output.h"

#include <png.h>

#include <cmath>
#include <fstream>

#include "game/assets/asset_list.h"

namespace assetgen {
namespace {

void put_u16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  put_u16(out, v & 0xFFFF);
  put_u16(out, v >> 16);
}
void put_tag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// Builds a 44-byte header followed by the samples, low byte first on any host because the put
// helpers split values by shifting.
std::vector<uint8_t> encode_wav(const std::vector<float>& samples) {
  const uint32_t rate = static_cast<uint32_t>(assets::kSoundRate);
  const uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + data_bytes);
  put_tag(out, "RIFF");
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
  put_u32(out, 36 + data_bytes);
  put_tag(out, "WAVE");
  put_tag(out, "fmt ");
  put_u32(out, 16);
  put_u16(out, 1);  // PCM
  put_u16(out, 1);  // mono
  put_u32(out, rate);
  put_u32(out, rate * 2);
  put_u16(out, 2);
  put_u16(out, 16);
  put_tag(out, "data");
  put_u32(out, data_bytes);
  for (float s : samples) {
    // Adding 0.5 before floor rounds to nearest, so 1.0 gives 32767 and -1.0 gives -32767. Louder
    // samples are clamped instead of wrapping round to the opposite sign.
    double v = std::floor(static_cast<double>(s) * 32767.0 + 0.5);
    if (v > 32767.0) v = 32767.0;
    if (v < -32768.0) v = -32768.0;
    put_u16(out, static_cast<uint32_t>(static_cast<int32_t>(v)) & 0xFFFF);
  }
  return out;
}

}  // namespace

bool Output::write_file(std::string_view path, std::string_view ext, const std::vector<uint8_t>& bytes) {
  const std::filesystem::path file = root_ / (std::string(path) + std::string(ext));
  std::error_code ec;
  // The error code is not examined: if the folder is missing, opening the file fails and the check
  // after close reports it.
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    errors_.push_back("cannot write " + file.string());
    return false;
  }
  return true;
}

void Output::sprite(std::string_view path, const Canvas& c, bool dither) {
  const std::vector<uint8_t> rgba = c.to_rgba8(dither);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(c.width());
  image.height = static_cast<png_uint_32>(c.height());
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // First call measures, second encodes.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
    errors_.push_back(std::string("cannot encode ") + std::string(path) + ": " + image.message);
    return;
  }
  std::vector<uint8_t> bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr)) {
    errors_.push_back(std::string("cannot encode ") + std::string(path) + ": " + image.message);
    png_image_free(&image);
    return;
  }
  // The second call sets size to the bytes really written, so the buffer is cut to match.
  bytes.resize(size);
  if (write_file(path, ".png", bytes)) written_.push_back({std::string(path), c.width(), c.height(), 0});
}

void Output::sound(std::string_view path, const std::vector<float>& samples) {
  if (write_file(path, ".wav", encode_wav(samples)))
    written_.push_back({std::string(path), 0, 0, samples.size()});
}

}  // namespace assetgen
