/*
 * Plays the game's sound through one of two outputs, chosen on an opening thread: a PulseAudio
 * stream written to directly by the caller, or an SDL device whose callback drains feed_. Until
 * the choice is known, samples are stored for both. Calls that carry sound ask pulse() first and
 * reach the feed only when it gives null. The opening thread writes its results before it sets the
 * atomic state_, which publishes them; mutex_ guards the feed and the clock against the callback.
 * open comes first, since it makes the feed.
 */
#include "hosts/sdl/sdl_audio.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <cstdlib>
#include <utility>

namespace hoplark {

namespace {

constexpr int kRate = SoundFeed::kRate;
constexpr int kPeriod = 256;  // 5.3 ms

#ifndef _WIN32
extern "C" void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// ALSA's library prints its own lines for a missing card before SDL can say why no device
// opened; the game says that in one line of its own.
void quietAlsa() {
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so this has to run
  // after SDL's audio has started.
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
    set(ignoreAlsaMessage);
  }
  // Drops only the reference taken above; the library stays loaded for its other users, with the
  // handler in place.
  dlclose(alsa);
}
#else
void quietAlsa() {}  // Windows has no ALSA
#endif

}  // namespace

void SdlAudio::open(std::function<void(std::string_view)> say) {
  say_ = std::move(say);
  period_ = kPeriod;
  // Made before the thread starts, so that samples handed in during the opening have a feed to go
  // to.
  feed_ = std::make_unique<SoundFeed>(period_);
  state_ = State::Opening;
  // A driver named for SDL is SDL's to open; the game's own stream is tried first otherwise.
  const char* named = std::getenv("SDL_AUDIODRIVER");
  const bool ownStream = named == nullptr || *named == '\0';
  opener_ = std::thread(&SdlAudio::openDevice, this, ownStream);
}

void SdlAudio::openDevice(bool ownStream) {
  std::string whyNot;
  if (ownStream) {
    if (std::unique_ptr<PulseSound> stream = openPulseSound(whyNot)) {
      pulse_ = std::move(stream);
      state_ = State::Open;
      return;
    }
  }
  openSdlDevice();
}

// SDL's error is the calling thread's: each failure is read here, where it happened.
void SdlAudio::openSdlDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error_ = SDL_GetError();
    state_ = State::Failed;
    return;
  }
  quietAlsa();
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kPeriod;
  want.callback = &SdlAudio::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device == 0) {
    error_ = SDL_GetError();
    // Undone here because the destructor returns early when device_ is 0.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    state_ = State::Failed;
    return;
  }
  {
    // The game's thread may already be pushing into the feed, which must follow the granted period
    // where it differs from kPeriod.
    const std::lock_guard lock(mutex_);
    period_ = have.samples;
    feed_->setPeriod(period_);
  }
  device_ = device;
  state_ = State::Open;
  // SDL opens a device paused. pause() and resume() join this thread first, so this start cannot
  // undo a later pause.
  SDL_PauseAudioDevice(device_, 0);
}

void SdlAudio::finishOpening() {
  if (opener_.joinable()) opener_.join();
}

bool SdlAudio::isOpen() const {
  const State state = state_.load();
  return state == State::Opening || state == State::Open;
}

std::optional<std::string> SdlAudio::takeFailure() {
  if (state_.load() != State::Failed || failureTaken_) return std::nullopt;
  failureTaken_ = true;
  return error_;
}

// The first call to see the opening over hands the game's own stream, if it opened, what came
// meanwhile; the samples kept for it are let go either way.
PulseSound* SdlAudio::pulse() {
  if (state_.load() == State::Opening) return nullptr;
  if (!earlyHandedOver_) {
    earlyHandedOver_ = true;
    if (pulse_) {
      const std::lock_guard lock(mutex_);
      // The order matters: without a clock the stream cannot place samples, and play() ends a
      // quiet spell, so quietAhead() has to come last.
      if (clockSet_) pulse_->setClock(anchorReal_, anchorModel_);
      pulse_->play(early_);
      if (!earlyAhead_.empty()) pulse_->playAhead(earlyAhead_);
      if (earlyQuiet_) pulse_->quietAhead();
    }
    early_ = {};
    earlyAhead_ = {};
  }
  return pulse_.get();
}

SdlAudio::~SdlAudio() {
  finishOpening();
  if (pulse_) {
    if (std::getenv("HOPLARK_REPORT") && say_) say_(pulse_->report());
    pulse_.reset();
    return;
  }
  if (device_ == 0) return;
  // Closing ends the callback, so the feed's figures are read below without the lock.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (std::getenv("HOPLARK_REPORT")) {
    if (say_) say_(soundFeedReport(feed_->stats(), period_, feed_->lead()));
  }
}

void SdlAudio::setClock(Clock::time_point real, std::int64_t model) {
  if (PulseSound* stream = pulse()) return stream->setClock(real, model);
  if (!isOpen()) return;
  const std::lock_guard lock(mutex_);
  anchorReal_ = real;
  anchorModel_ = model;
  clockSet_ = true;
}

void SdlAudio::play(std::span<const std::int16_t> samples) {
  if (PulseSound* stream = pulse()) return stream->play(samples);
  if (!isOpen()) return;
  // These samples are kept for the game's own stream and also pushed into the feed below, as
  // either may turn out to play them. Final samples add up, while those ahead are replaced by each
  // newer schedule.
  if (state_.load() == State::Opening) {
    early_.insert(early_.end(), samples.begin(), samples.end());
    earlyAhead_.clear();
    earlyQuiet_ = false;
  }
  const std::lock_guard lock(mutex_);
  feed_->push(samples, Clock::now());
}

void SdlAudio::playAhead(std::span<const std::int16_t> samples) {
  if (PulseSound* stream = pulse()) return stream->playAhead(samples);
  if (!isOpen()) return;
  if (state_.load() == State::Opening) {
    earlyAhead_.assign(samples.begin(), samples.end());
    earlyQuiet_ = false;
  }
  const std::lock_guard lock(mutex_);
  feed_->pushAhead(samples, Clock::now());
}

void SdlAudio::quietAhead() {
  if (PulseSound* stream = pulse()) return stream->quietAhead();
  if (!isOpen()) return;
  earlyQuiet_ = true;
  const std::lock_guard lock(mutex_);
  feed_->quietAhead();
}

void SdlAudio::handOver() {
  if (PulseSound* stream = pulse()) stream->handOver();
}

void SdlAudio::startIsOver() {
  if (PulseSound* stream = pulse()) stream->startIsOver();
}

void SdlAudio::callback(void* self, Uint8* stream, int bytes) {
  static_cast<SdlAudio*>(self)->fill(
      {reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / 2});
}

void SdlAudio::fill(std::span<std::int16_t> out) {
  const std::lock_guard lock(mutex_);
  // Read once the lock is held, so that time spent waiting for it counts.
  const auto now = Clock::now();
  if (!clockSet_) {
    std::fill(out.begin(), out.end(), 0);
    return;
  }
  const auto micros =
      anchorModel_ +
      std::chrono::duration_cast<std::chrono::microseconds>(now - anchorReal_).count();
  // Microseconds become a sample index, rounded down: at 48 kHz, 1,005,000 gives sample 48,240.
  feed_->fill(out, micros * kRate / 1000000, now);
}

void SdlAudio::pause() {
  finishOpening();
  if (PulseSound* stream = pulse()) return stream->pause();
  if (device_ == 0) return;
  // Paused before mutex_ is taken: SDL holds its device lock around the callback, which itself
  // waits for mutex_, so the opposite order could deadlock.
  SDL_PauseAudioDevice(device_, 1);
  const std::lock_guard lock(mutex_);
  feed_->restart();
  clockSet_ = false;
}

void SdlAudio::newGame() {
  if (PulseSound* stream = pulse()) return stream->newGame();
  early_.clear();
  earlyAhead_.clear();
  if (device_ == 0) return;
  SDL_PauseAudioDevice(device_, 1);
  const std::lock_guard lock(mutex_);
  // The new feed takes the granted period, not kPeriod; with the clock unset, fill() gives silence
  // until setClock().
  feed_ = std::make_unique<SoundFeed>(period_);
  clockSet_ = false;
}

void SdlAudio::resume() {
  finishOpening();
  if (pulse()) return;  // placed afresh when the next samples come
  if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

}  // namespace hoplark
