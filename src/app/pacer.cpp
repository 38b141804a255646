#include "app/pacer.h"

#include <algorithm>

#include "machine/machine.h"

namespace hoplark {

namespace {

constexpr std::int64_t kHalfFrameMicros = static_cast<std::int64_t>(1e6 / Machine::kFrameHz / 2);

}  // namespace

void Pacer::start(const Moment& at) {
  anchorAt(at.real - std::chrono::microseconds(at.nextFrame - at.model), at.model);
  startReal_ = anchorReal_;
  startModel_ = anchorModel_;
}

void Pacer::anchorAt(TimePoint real, std::int64_t model) {
  anchored_ = true;
  anchorReal_ = real;
  anchorModel_ = model;
}

Pacer::TimePoint Pacer::realTimeOf(std::int64_t model) const {
  return anchorReal_ + std::chrono::microseconds(model - anchorModel_);
}

std::int64_t Pacer::modelTimeAt(TimePoint real) const {
  return anchorModel_ +
         std::chrono::duration_cast<std::chrono::microseconds>(real - anchorReal_).count();
}

// A busy stretch keeps close to real time, with sound within the sound's band. A silent key wait
// sleeps once a frame: the model runs on to the last poll before the next frame boundary and waits
// there until the boundary is due, so that the next picture is shown on time and an idle game
// wakes no more often than the display changes; with sound it does so at each half-frame mark.
Pacer::Step Pacer::keep(const Moment& at, SyncPoint point) {
  if (sound_ && point == SyncPoint::KeyWait) return keepWithSound(at);
  if (sound_) return keepWithin(at, kSoundBand);
  if (point != SyncPoint::KeyWait) return keepWithin(at, kAheadLimit);
  if (at.nextFrame - at.model > at.pollMicros) return keepWithin(at, kAheadLimitAtKeyWait);
  return keepWithin(at, Duration::zero(), at.nextFrame - at.model);
}

std::int64_t Pacer::halfFrameMark(std::int64_t nextFrame) {
  return nextFrame - kHalfFrameMicros;
}

// The next mark at or after the model's time: a key wait one poll or less before it does not pass
// it before it is due. Between two marks the model never runs more than half a frame ahead (and
// the early wake).
Pacer::Step Pacer::keepWithSound(const Moment& at) {
  const std::int64_t half = halfFrameMark(at.nextFrame);
  const std::int64_t mark = at.model <= half ? half : at.nextFrame;
  if (mark - at.model > at.pollMicros) {
    return keepWithin(at, std::chrono::microseconds(kHalfFrameMicros));
  }
  return keepWithin(at, Duration::zero(), mark - at.model);
}

Pacer::Step Pacer::keepWithin(const Moment& at, Duration aheadLimit, std::int64_t later) {
  const TimePoint target = realTimeOf(at.model + later);
  if (at.real - target > kBehindLimit) {
    // Far behind (a stalled process, a sleeping laptop): no racing to catch up. Shorter lags are
    // made up by running the model flat out, dropping pictures meanwhile.
    anchorAt(at.real, at.model);
    return {Step::Kind::CountedAfresh, {}};
  }
  // With sound the sleep ends a little early, and so begins only past the limit and that margin:
  // each sleep then covers at least the limit, never the sliver between the two.
  const Duration early = sound_ ? kWakeEarlyWithSound : Duration::zero();
  if (target - at.real <= aheadLimit + early) return {};
  return {Step::Kind::Sleep, target - early};
}

// With sound the model goes on a little ahead, as at any key wait: what the game does on the
// key then sounds on time even when drawing its answer takes the processor a while.
std::int64_t Pacer::idleOffer(TimePoint real, std::int64_t model, std::int64_t limit) const {
  const Duration ahead = sound_ ? kAheadLimitAtKeyWaitWithSound : Duration::zero();
  return std::clamp(modelTimeAt(real + ahead), model, std::max(model, limit));
}

}  // namespace hoplark
