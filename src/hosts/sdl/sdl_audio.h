#pragma once
// The audio device: the speaker's 48 kHz samples played from the device's own callback, each at
// its place in model time mapped onto the real clock, a short lead (one device period of 256
// frames, or what the device grants, and 3 ms) behind it. The sound neither lags the picture
// nor drifts from it, whatever pace the device keeps.
//
// Where a PulseAudio server runs and no SDL driver is named (SDL_AUDIODRIVER), the game's own
// stream to it plays instead (pulse_sound.h): no callback and no thread of its own.
//
// The device is opened on a thread of its own, started before the window opens: finding the
// sound system (or finding none) takes from a few to over a hundred milliseconds, and the
// window's first picture waits for none of it. The samples handed in meanwhile are kept, so
// that a device ready by the first picture, as it is on most machines, plays the title's tune
// from its first note.
//
// With HOPLARK_REPORT set in the environment (for measurements), the device's latency and
// underruns are said in one line on stderr when it closes.

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/sound_feed.h"
#include "hosts/sdl/pulse_sound.h"

namespace hoplark {

class SdlAudio {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts opening the default device. The device's report for measurements goes to `say`.
  void open(std::function<void(std::string_view)> say = {});
  ~SdlAudio();
  // Whether the device plays or is still being opened.
  bool isOpen() const;
  // Whether the game's own stream plays (pulse_sound.h), which keeps no pace of its own.
  bool ownStream() const { return state_.load() == State::Open && pulse_ != nullptr; }
  // Whether the opening has ended, one way or the other.
  bool settled() const { return state_.load() != State::Opening; }
  // Once, after an opening that failed: the reason.
  std::optional<std::string> takeFailure();

  // Where model time stands on the real clock: model time `model` (microseconds) at `real`.
  void setClock(Clock::time_point real, std::int64_t model);
  // The speaker's next samples, in order from model time 0, and those that follow them as its
  // schedule stands.
  void play(std::span<const std::int16_t> samples);
  void playAhead(std::span<const std::int16_t> samples);
  // The speaker is quiet past what was handed in ahead, until the next samples come: a model
  // asleep at a key wait meanwhile owes the device nothing.
  void quietAhead();
  // The game's thread is about to sleep: what the game's own stream has not yet written goes out
  // now (a device with a callback of its own takes it when it asks).
  void handOver();
  // The window's start is over (the first picture, the gamepads' search, the first events).
  void startIsOver();
  // Stops the device and drops what it still had to play, so that no stale sound follows a
  // pause; resume starts it again (after the clock is set anew).
  void pause();
  void resume();
  // A new game on a fresh Machine, whose model time starts at nought again: the feed starts
  // afresh with it (stopped, as after a pause, until resume).
  void newGame();

 private:
  enum class State { Closed, Opening, Open, Failed };
  static void callback(void* self, Uint8* stream, int bytes);
  void fill(std::span<std::int16_t> out);
  void openDevice(bool ownStream);  // on the opening thread
  void openSdlDevice();  // on the opening thread, where the game's own stream found no server
  PulseSound* pulse();   // the game's own stream, once it is open
  void finishOpening();  // waits for the opening thread, if it still runs

  std::atomic<State> state_ = State::Closed;
  std::thread opener_;
  SDL_AudioDeviceID device_ = 0;  // written by the opening thread, read once it is done
  int period_ = 0;
  std::string error_;
  bool failureTaken_ = false;
  std::function<void(std::string_view)> say_;
  std::mutex mutex_;  // the feed and the clock, shared with the device's thread
  std::unique_ptr<SoundFeed> feed_;
  std::unique_ptr<PulseSound> pulse_;  // written by the opening thread, used once it is done
  // While the stream is being opened: what it is to play from its first note, once it is open.
  std::vector<std::int16_t> early_;
  std::vector<std::int16_t> earlyAhead_;
  bool earlyQuiet_ = false;
  bool earlyHandedOver_ = false;
  bool clockSet_ = false;
  Clock::time_point anchorReal_;
  std::int64_t anchorModel_ = 0;
};

}  // namespace hoplark
