#pragma once
// Clip lengths read from file headers, for the back end that decodes nothing.
#include <filesystem>
#include <optional>

namespace pf {

// Seconds of sound in a RIFF/WAVE file (data size over byte rate); nullopt if the file is
// not a readable WAVE file.
std::optional<double> wav_seconds(const std::filesystem::path& file);
// Seconds in an Ogg Vorbis file (last granule position over the sample rate).
std::optional<double> ogg_vorbis_seconds(const std::filesystem::path& file);

}  // namespace pf
