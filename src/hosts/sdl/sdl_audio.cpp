#include "hosts/sdl/sdl_audio.h"

#include <algorithm>

namespace hoplark {

namespace {

constexpr int kRate = 48000;
constexpr std::int64_t kSamplesPerMs = kRate / 1000;
// The queue holds the samples still ahead of real time and this lead besides; it may stray from
// that by a few milliseconds before it is padded or trimmed.
constexpr std::int64_t kLead = 28 * kSamplesPerMs;
constexpr std::int64_t kShortBy = 8 * kSamplesPerMs;
constexpr std::int64_t kLongBy = 7 * kSamplesPerMs;
constexpr std::size_t kBatch = 4 * kSamplesPerMs;

}  // namespace

bool SdlAudio::open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error_ = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 256;  // about 5 ms in the device itself
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    error_ = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

SdlAudio::~SdlAudio() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::play(std::span<const std::int16_t> samples, std::int64_t ahead) {
  if (device_ == 0) return;
  pending_.insert(pending_.end(), samples.begin(), samples.end());
  if (pending_.size() >= kBatch) flush(ahead);
}

void SdlAudio::flush(std::int64_t ahead) {
  if (device_ == 0 || pending_.empty()) return;
  const auto queued = static_cast<std::int64_t>(SDL_GetQueuedAudioSize(device_) / 2);
  const auto total = queued + static_cast<std::int64_t>(pending_.size());
  const std::int64_t wanted = std::max<std::int64_t>(0, kLead + ahead);
  if (total < wanted - kShortBy) {
    // The device ran ahead of the model: silence in front keeps it fed.
    pending_.insert(pending_.begin(), static_cast<std::size_t>(wanted - total), 0);
  } else if (total > wanted + kLongBy) {
    // The model ran ahead of the device: the oldest of the new samples go.
    const auto cut =
        std::min<std::int64_t>(static_cast<std::int64_t>(pending_.size()), total - wanted);
    pending_.erase(pending_.begin(), pending_.begin() + cut);
  }
  if (!pending_.empty()) {
    SDL_QueueAudio(device_, pending_.data(),
                   static_cast<Uint32>(pending_.size() * sizeof(std::int16_t)));
  }
  pending_.clear();
}

void SdlAudio::pause() {
  if (device_ == 0) return;
  SDL_PauseAudioDevice(device_, 1);
  SDL_ClearQueuedAudio(device_);
}

void SdlAudio::resume() {
  if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

}  // namespace hoplark
