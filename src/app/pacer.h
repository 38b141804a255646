#pragma once
// The map between model time and real time that a host keeping pace with the world holds: where
// a moment of model time falls on the real clock and back, and at each hand-over what keeping
// pace asks (go on, sleep until a moment, or count afresh after a long stall). Pure: the host
// gives it the real time, so tests drive it with a clock of their own.

#include <chrono>
#include <cstdint>

#include "machine/host.h"

namespace hoplark {

class Pacer {
 public:
  using Clock = std::chrono::steady_clock;
  using Duration = Clock::duration;
  using TimePoint = Clock::time_point;

  // Model time may run this far ahead of real time before the host sleeps, and this far behind
  // before the host gives up catching up and starts counting afresh. A key wait may run further
  // ahead: its sleeps wake the moment a key arrives, and fewer of them keep an idle game idle.
  static constexpr Duration kAheadLimit = std::chrono::milliseconds(2);
  static constexpr Duration kAheadLimitAtKeyWait = std::chrono::milliseconds(16);
  static constexpr Duration kBehindLimit = std::chrono::milliseconds(250);
  // A picture due while the model runs later than about a frame is dropped: drawing it would
  // only make the model later still. The newest one is shown at the first frame boundary on time.
  static constexpr Duration kLateForPicture = std::chrono::milliseconds(15);
  // With sound a key wait keeps pace by half frames: the model runs on to the last poll before
  // the next half-frame mark (a frame boundary or the midpoint between two) and sleeps until the
  // mark is due. Where keeping within a band of real time at every poll woke the program some
  // 240 times a second in play, that takes two wake-ups a frame, and a key comes to a model that
  // stands as far ahead as it did. A busy stretch keeps within the sound's band: sleeps begin only
  // past it, so that none covers a sliver between two hand-overs a millisecond apart. Every sleep
  // with sound ends 2 ms early, so that a late wake on a busy machine does not leave the device
  // short of samples. A key wait with nothing to do goes 5 ms ahead.
  static constexpr Duration kWakeEarlyWithSound = std::chrono::milliseconds(2);
  static constexpr Duration kSoundBand = std::chrono::milliseconds(5);
  static constexpr Duration kAheadLimitAtKeyWaitWithSound = std::chrono::milliseconds(5);

  // What keeping pace asks of the host.
  struct Step {
    enum class Kind { Go, Sleep, CountedAfresh };
    Kind kind = Kind::Go;
    TimePoint until;  // Sleep: the real moment to sleep to
    bool operator==(const Step&) const = default;
  };

  // Where the model stands at a hand-over.
  struct Moment {
    TimePoint real;               // real time now
    std::int64_t model = 0;       // model time now
    std::int64_t nextFrame = 0;   // model time of the next frame boundary
    std::int64_t pollMicros = 0;  // the model time of one key poll
  };

  explicit Pacer(bool sound = false) : sound_(sound) {}

  // The sound device failed after all, or needs no pace of its own (one that can be written
  // again where it has not yet played): the pace is kept as without sound from here on.
  void soundOff() { sound_ = false; }

  bool anchored() const { return anchored_; }
  // The model's clock starts so that its first frame is due at once: the first picture is shown
  // the moment it is drawn, not a frame later.
  void start(const Moment& at);
  // Model time `model` stands at real time `real`: after a stall, or a standstill of the game.
  void anchorAt(TimePoint real, std::int64_t model);

  TimePoint realTimeOf(std::int64_t model) const;
  std::int64_t modelTimeAt(TimePoint real) const;
  // How far model time lags real time (negative when it runs ahead).
  Duration lateBy(TimePoint real, std::int64_t model) const { return real - realTimeOf(model); }
  bool pictureTooLate(TimePoint real, std::int64_t model) const {
    return anchored_ && lateBy(real, model) > kLateForPicture;
  }

  // What keeping pace asks at a hand-over of this kind.
  Step keep(const Moment& at, SyncPoint point);
  // With sound, the half-frame mark before the frame boundary at `nextFrame`.
  static std::int64_t halfFrameMark(std::int64_t nextFrame);
  // The model time a key wait with nothing to do may pass to at once, having waited until `real`;
  // never before `model`, nor past `limit`.
  std::int64_t idleOffer(TimePoint real, std::int64_t model, std::int64_t limit) const;

  // Where the model's clock started, for the report of the pace kept.
  TimePoint startReal() const { return startReal_; }
  std::int64_t startModel() const { return startModel_; }
  const TimePoint& anchorReal() const { return anchorReal_; }
  std::int64_t anchorModel() const { return anchorModel_; }

 private:
  Step keepWithSound(const Moment& at);
  // Sleeps while model time, `later` microseconds on, runs more than `aheadLimit` ahead.
  Step keepWithin(const Moment& at, Duration aheadLimit, std::int64_t later = 0);

  bool sound_;
  bool anchored_ = false;
  TimePoint startReal_, anchorReal_;
  std::int64_t startModel_ = 0, anchorModel_ = 0;
};

}  // namespace hoplark
