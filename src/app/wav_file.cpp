#include "app/wav_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <system_error>

#include "platform/free_space.h"

namespace hoplark {

namespace {

constexpr std::uint32_t kSampleRate = 48000;
constexpr std::uint16_t kBytesPerSample = 2;
constexpr std::uint32_t kHeaderBytes = 44;
// RIFF sizes are 32 bits: the data may not grow past what the header can state.
constexpr std::uint32_t kMostSamples = (0xFFFFFFFFu - (kHeaderBytes - 8)) / kBytesPerSample;

template <std::size_t N>
void put(std::array<unsigned char, N>& bytes, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

std::array<unsigned char, kHeaderBytes> header(std::uint32_t samples) {
  const std::uint32_t data = samples * kBytesPerSample;
  std::array<unsigned char, kHeaderBytes> h{};
  auto tag = [&h](std::size_t at, const char* text) {
    for (int i = 0; i < 4; ++i) h[at + i] = static_cast<unsigned char>(text[i]);
  };
  tag(0, "RIFF");
  put(h, 4, kHeaderBytes - 8 + data, 4);
  tag(8, "WAVE");
  tag(12, "fmt ");
  put(h, 16, 16, 4);  // format chunk size
  put(h, 20, 1, 2);   // PCM
  put(h, 22, 1, 2);   // one channel
  put(h, 24, kSampleRate, 4);
  put(h, 28, kSampleRate * kBytesPerSample, 4);  // bytes per second
  put(h, 32, kBytesPerSample, 2);                // bytes per frame
  put(h, 34, 16, 2);                             // bits per sample
  tag(36, "data");
  put(h, 40, data, 4);
  return h;
}

}  // namespace

WavWriter::~WavWriter() {
  close();
}

bool WavWriter::open(const std::filesystem::path& path) {
  close();
  samples_ = 0;
  failed_ = false;
  failure_.clear();
  if (!output_.open(path)) {
    failure_ = output_.failure();
    failed_ = true;
    return false;
  }
  file_ = output_.file();
  const auto h = header(0);
  if (std::fwrite(h.data(), 1, h.size(), file_) != h.size()) failed_ = true;
  return !failed_;
}

void WavWriter::append(std::span<const std::int16_t> samples) {
  if (!file_ || failed_) return;
  if (samples.size() > kMostSamples - samples_) {
    failed_ = true;  // the file would be too long for its header
    failure_ = "longer than a WAV file can be";
    return;
  }
  std::array<unsigned char, 4096> bytes;
  std::size_t done = 0;
  while (done < samples.size()) {
    const std::size_t n = std::min(samples.size() - done, bytes.size() / kBytesPerSample);
    for (std::size_t i = 0; i < n; ++i) {
      const auto v = static_cast<std::uint16_t>(samples[done + i]);
      bytes[2 * i] = static_cast<unsigned char>(v & 0xFF);
      bytes[2 * i + 1] = static_cast<unsigned char>(v >> 8);
    }
    if (!roomFor(n * kBytesPerSample)) return dropForRoom();
    if (std::fwrite(bytes.data(), kBytesPerSample, n, file_) != n) {
      failed_ = true;
      failure_ = std::generic_category().message(errno);
      return;
    }
    samples_ += static_cast<std::uint32_t>(n);
    done += n;
  }
}

// Whether `bytes` more leave the room kept free; a disk that cannot say is trusted. The disk is
// asked again once what it last said was free beyond that room, at most kRecheckBytes, is
// written: not at every block, which comes at every poll of the game.
bool WavWriter::roomFor(std::size_t bytes) {
  if (bytes <= knownFree_) {
    knownFree_ -= bytes;
    return true;
  }
  const std::optional<std::uint64_t> free = freeSpace(file_);
  if (free && *free < roomToLeave_ + bytes) return false;
  const std::uint64_t beyond = free ? *free - roomToLeave_ - bytes : kRecheckBytes;
  knownFree_ = std::min<std::uint64_t>(beyond, kRecheckBytes);
  return true;
}

// The new file is given up at once, so that its space is free again for the records.
void WavWriter::dropForRoom() {
  failed_ = true;
  failure_ = "the disk is nearly full; the sound is dropped to leave room for the high scores";
  output_.abandon();
  file_ = nullptr;
}

bool WavWriter::close() {
  if (!file_) return false;
  const auto h = header(samples_);
  file_ = nullptr;
  bool ok = !failed_;
  ok = ok && std::fseek(output_.file(), 0, SEEK_SET) == 0;
  ok = ok && std::fwrite(h.data(), 1, h.size(), output_.file()) == h.size();
  if (!ok) {
    if (failure_.empty()) failure_ = std::generic_category().message(errno != 0 ? errno : EIO);
    output_.abandon();
  } else if (!output_.commit()) {
    failure_ = output_.failure();
    ok = false;
  }
  failed_ = !ok;
  return ok;
}

}  // namespace hoplark
