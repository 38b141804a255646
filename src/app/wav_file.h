#pragma once
// Everything the speaker played, as a 16-bit mono PCM WAV file at 48 kHz. The file is written
// beside the one it replaces and takes its place whole at close (see FileReplacement), so that a
// run that fails or is killed leaves what stood there as it was.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

#include "platform/file_replacement.h"

namespace hoplark {

class WavWriter {
 public:
  // The sound stops short of leaving less than this free on its disk, so that it never takes
  // the room the table of records and the settings need: the records are written while the
  // sound is still growing. Beyond it the file fails and its new part is dropped at once.
  static constexpr std::uint64_t kRoomToLeave = 1 << 20;

  explicit WavWriter(std::uint64_t roomToLeave = kRoomToLeave) : roomToLeave_(roomToLeave) {}
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // False with the reason in failure() when the file cannot be made.
  bool open(const std::filesystem::path& path);
  void append(std::span<const std::int16_t> samples);
  // Writes the header's sizes and puts the file in place; false when any of it failed.
  bool close();
  const std::string& failure() const { return failure_; }

 private:
  FileReplacement output_;
  std::FILE* file_ = nullptr;
  std::string failure_;
  bool roomFor(std::size_t bytes);
  void dropForRoom();

  static constexpr std::uint64_t kRecheckBytes = 64 * 1024;
  std::uint64_t roomToLeave_;
  std::uint64_t knownFree_ = 0;  // bytes that may still be written before the disk is asked
  std::uint32_t samples_ = 0;
  bool failed_ = false;
};

}  // namespace hoplark
