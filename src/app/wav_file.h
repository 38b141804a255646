#pragma once
// Everything the speaker played, as a 16-bit mono PCM WAV file at 48 kHz.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>

namespace hoplark {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  bool open(const std::filesystem::path& path);
  void append(std::span<const std::int16_t> samples);
  // Writes the header's sizes and closes; false when any write failed.
  bool close();

 private:
  std::FILE* file_ = nullptr;
  std::uint32_t samples_ = 0;
  bool failed_ = false;
};

}  // namespace hoplark
