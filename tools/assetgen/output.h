#pragma once
// Writes generated files under the output root by resource path ("Sprites/Board/pin" ->
// <root>/Sprites/Board/pin.png) and remembers what it wrote, so the run can be checked
// against the published list.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "canvas.h"

namespace assetgen {

struct Written {
  std::string path;  // resource path, no extension
  int width = 0;     // sprites: pixels; sounds: 0
  int height = 0;
  size_t samples = 0;  // sounds: sample frames; sprites: 0
};

class Output {
 public:
  explicit Output(std::filesystem::path root) : root_(std::move(root)) {}
  void sprite(std::string_view path, const Canvas& c, bool dither = false);
  // Mono samples in [-1, 1], written as 16-bit PCM at the sound rate.
  void sound(std::string_view path, const std::vector<float>& samples);
  const std::vector<Written>& written() const { return written_; }
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  bool write_file(std::string_view path, std::string_view ext, const std::vector<uint8_t>& bytes);
  std::filesystem::path root_;
  std::vector<Written> written_;
  std::vector<std::string> errors_;
};

}  // namespace assetgen
