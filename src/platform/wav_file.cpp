/*
 * Refuses each open with false, drops the samples appended, and returns true from close.
 */
#include "platform/wav_file.h"

// Placeholder: being written.
namespace hoplark {
WavWriter::~WavWriter() = default;
bool WavWriter::open(const std::filesystem::path&) {
  return false;
}
void WavWriter::append(std::span<const std::int16_t>) {}
bool WavWriter::close() {
  return true;
}
}  // namespace hoplark
