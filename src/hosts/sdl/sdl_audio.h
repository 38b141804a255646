#pragma once
// The audio device: the speaker's 48 kHz samples queued with a short lead over real time. The
// host says how far the samples it hands over run ahead of real time; the queue is then padded
// with silence or trimmed when the device's clock and the model's drift apart, so that the sound
// neither lags the picture nor runs dry.

#include <SDL.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace hoplark {

class SdlAudio {
 public:
  // Opens the default device; false when there is none (the reason in error()).
  bool open();
  ~SdlAudio();
  bool isOpen() const { return device_ != 0; }
  const std::string& error() const { return error_; }

  // Collects samples and hands them to the device in small batches. `ahead`: how many samples
  // the last of them lies ahead of real time (negative when the model lags).
  void play(std::span<const std::int16_t> samples, std::int64_t ahead);
  // Hands over what is collected (before the host sleeps).
  void flush(std::int64_t ahead);
  // Stops the device and drops what it still had to play, so that no stale sound follows a
  // pause; resume starts it again.
  void pause();
  void resume();

 private:
  SDL_AudioDeviceID device_ = 0;
  std::vector<std::int16_t> pending_;
  std::string error_;
};

}  // namespace hoplark
