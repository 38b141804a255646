#include "machine/machine.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "machine/host.h"
#include "machine/music_macro.h"
#include "machine/number_text.h"
#include "machine/rounding.h"

namespace hoplark {

namespace {

int colourIndex(float colour) {
  return roundInt(colour) & 255;
}

// Idle polls pass in pieces of at most this much model time: short while the speaker's samples
// are made, so that each piece of them stays small; a minute otherwise.
constexpr std::int64_t kIdleSoundPiece = 250000;
constexpr std::int64_t kIdlePiece = 60000000;

}  // namespace

Machine::Machine(Host& host, MachineConfig config, MachinePort& port)
    : host_(host), port_(port), config_(std::move(config)), files_(config_.folder, config_.files) {
  delayCountCost_ = cost(kDelayCountMicros);
  pollCost_ = cost(kPollMicros);
  nextFrameTime_ = frameTime(1);
  speaker_.setVolume(config_.volume);
  speaker_.setFilter(config_.speakerFilter);
  hostDeadline_ = std::min(nextFrameTime_, host_.deadline());
}

// The pace scales the busy costs of the modelled processor; lengths of time (tones, pauses,
// the periodic event, frames) are what they are.
std::int64_t Machine::cost(double modelMicros) const {
  return std::max<std::int64_t>(0, roundInt64(modelMicros * config_.pace));
}

std::int64_t Machine::duration(double seconds) {
  // No wait lasts longer than the longest sound entry, so sums of model times cannot overflow.
  constexpr auto kLongest = static_cast<double>(kLongestEntryMicros);
  return roundInt64(std::clamp(seconds * 1e6, 0.0, kLongest));
}

std::int64_t Machine::frameTime(std::int64_t frame) {
  return roundInt64(static_cast<double>(frame) * 1e6 / kFrameHz);
}

// The first frame that begins after `time`: reckoned, then set right by the rounding of frame
// times, so that a long wait costs no more than a short one.
std::int64_t Machine::firstFrameAfter(std::int64_t time) {
  auto frame = static_cast<std::int64_t>(static_cast<double>(time) * kFrameHz / 1e6);
  while (frame > 0 && frameTime(frame - 1) > time) --frame;
  while (frameTime(frame) <= time) ++frame;
  return frame;
}

// --- Time -------------------------------------------------------------------------------------

void Machine::reachHost(SyncPoint point) {
  if (now_ >= nextFrameTime_) {
    presentIfChanged();
    frameIndex_ = firstFrameAfter(now_);
    nextFrameTime_ = frameTime(frameIndex_);
  }
  flushAudio();
  host_.sync(port_, point);
  hostDeadline_ = std::min(nextFrameTime_, host_.deadline());
  pollDeadline_ = host_.pollDeadline();
}

void Machine::presentIfChanged() {
  if (screen_.version() == presentedVersion_) return;
  presentedVersion_ = screen_.version();
  ++framesPresented_;
  host_.present(port_);
}

void Machine::flushAudio() {
  if (!config_.synthesize) return;
  audioBuffer_.clear();
  speaker_.render(now_, audioBuffer_);
  if (!audioBuffer_.empty()) host_.audio(audioBuffer_);
  renderAhead();
}

// The samples ahead are made again when the schedule changed, or when half of them were played.
void Machine::renderAhead() {
  const std::int64_t lookahead = host_.soundLookahead();
  if (lookahead <= 0) return;
  if (speaker_.changes() == aheadChanges_ && aheadUntil_ - now_ > lookahead / 2) return;
  aheadChanges_ = speaker_.changes();
  aheadUntil_ = now_ + lookahead;
  audioBuffer_.clear();
  speaker_.renderAhead(aheadUntil_, audioBuffer_);
  host_.audioAhead(audioBuffer_);
}

void Machine::passTime(std::int64_t micros, SyncPoint point) {
  now_ += micros;
  if (now_ >= hostDeadline_) reachHost(point);
}

void Machine::waitUntil(std::int64_t until, bool wakeOnKey, bool wakeOnEvent) {
  while (now_ < until) {
    if (wakeOnKey && !keyboard_.empty()) return;
    if (wakeOnEvent && eventDue()) return;
    std::int64_t step = std::min(until, hostDeadline_);
    if (periodic_.enabled && wakeOnEvent) step = std::min(step, periodic_.due);
    now_ = std::max(now_, step);
    reachHost(SyncPoint::Waiting);
  }
}

float Machine::secondsSinceMidnight() const {
  const std::int64_t centis = (config_.startCentis + now_ / 10000) % 8640000;
  return static_cast<float>(centis) / 100.0f;
}

// The counts between two points where something happens (the host's deadline, a periodic
// event falling due) pass in one step: the same model time, the same points, far fewer steps.
void Machine::emptyLoop(float counts) {
  auto left = static_cast<std::int64_t>(std::floor(std::max(0.0f, counts)));
  while (left > 0) {
    std::int64_t step = 1;
    if (delayCountCost_ > 0) {
      std::int64_t until = hostDeadline_;
      if (periodic_.enabled) until = std::min(until, periodic_.due);
      // Counts until the first one at or past `until`, which must be walked to alone.
      const std::int64_t quiet = until > now_ ? (until - now_ - 1) / delayCountCost_ : 0;
      step = std::clamp<std::int64_t>(quiet, 1, left);
    }
    now_ += delayCountCost_ * (step - 1);
    left -= step;
    passTime(delayCountCost_, SyncPoint::Busy);
    if (eventDue()) serviceEvents();
  }
}

void Machine::sleepOrKey(float seconds) {
  waitUntil(now_ + duration(seconds), true, true);
  serviceEvents();
}

void Machine::waitFrame() {
  waitUntil(nextFrameTime_, false, false);
  serviceEvents();
}

void Machine::definePeriodicEvent(float seconds, std::function<void()> handler) {
  periodic_.defined = true;
  periodic_.enabled = false;
  periodic_.period = std::max<std::int64_t>(1, duration(seconds));
  periodic_.handler = std::move(handler);
}

void Machine::enablePeriodicEvent() {
  if (!periodic_.defined || periodic_.enabled) return;
  periodic_.enabled = true;
  periodic_.due = now_ + periodic_.period;
}

void Machine::disablePeriodicEvent() {
  periodic_.enabled = false;
}

bool Machine::eventDue() const {
  return periodic_.enabled && now_ >= periodic_.due;
}

void Machine::serviceEvents() {
  if (!eventDue() || inHandler_ || oneStepDepth_ > 0) return;
  while (periodic_.due <= now_) periodic_.due += periodic_.period;
  inHandler_ = true;
  try {
    periodic_.handler();
  } catch (...) {
    inHandler_ = false;
    throw;
  }
  inHandler_ = false;
}

// --- Random -----------------------------------------------------------------------------------

void Machine::seedRandom(float value) {
  random_.seed(config_.seed ? *config_.seed : std::bit_cast<std::uint32_t>(value));
}

// --- Screen -----------------------------------------------------------------------------------

void Machine::openScreen() {
  screen_.open();
}
void Machine::clearScreen() {
  screen_.clear();
}

void Machine::drawLine(float x1, float y1, float x2, float y2, float colour) {
  screen_.drawLine(roundInt(x1), roundInt(y1), roundInt(x2), roundInt(y2), colourIndex(colour));
}

void Machine::drawBox(float x1, float y1, float x2, float y2, float colour) {
  screen_.drawBox(roundInt(x1), roundInt(y1), roundInt(x2), roundInt(y2), colourIndex(colour));
}

void Machine::fillBox(float x1, float y1, float x2, float y2, float colour) {
  screen_.fillBox(roundInt(x1), roundInt(y1), roundInt(x2), roundInt(y2), colourIndex(colour));
}

void Machine::drawCircle(float cx, float cy, float r, float colour) {
  screen_.drawCircle(roundInt(cx), roundInt(cy), r, colourIndex(colour));
}

void Machine::saveRect(float x1, float y1, float x2, float y2, SavedRect& buffer) {
  screen_.saveRect(roundInt(x1), roundInt(y1), roundInt(x2), roundInt(y2), buffer);
}

void Machine::restoreRect(float x, float y, const SavedRect& buffer) {
  if (!screen_.restoreRect(roundInt(x), roundInt(y), buffer)) fatal(kIllegalFunctionCall);
}

void Machine::setTextColour(float colour) {
  screen_.setTextColour(colourIndex(colour));
}

void Machine::setCursor(float row) {
  const int r = roundInt(row);
  if (r < 1 || r > Screen::kRows) fatal(kIllegalFunctionCall);
  screen_.setCursorRow(r);
}

void Machine::setCursor(float row, float column) {
  const int r = roundInt(row), c = roundInt(column);
  if (r < 1 || r > Screen::kRows || c < 1 || c > Screen::kColumns) fatal(kIllegalFunctionCall);
  screen_.setCursor(r, c);
}

void Machine::printText(std::string_view text, bool lineEnd) {
  screen_.printText(text, lineEnd);
}

void Machine::printNumber(float value, bool lineEnd) {
  screen_.printText(numberText(value) + " ", lineEnd);
}

void Machine::tabTo(float column) {
  const int c = roundInt(column);
  if (c < 1 || c > 255) fatal(kIllegalFunctionCall);
  screen_.tabTo(c);
}

void Machine::setPaletteEntry(float index, float red, float green, float blue) {
  const int i = roundInt(index);
  if (i < 0 || i > 255) fatal(kIllegalFunctionCall);
  screen_.setPaletteEntry(i, roundInt(red) & 63, roundInt(green) & 63, roundInt(blue) & 63);
}

void Machine::setDisplayStart(float low, float high) {
  screen_.setDisplayStart((roundInt(high) & 255) * 256 + (roundInt(low) & 255));
}

// --- Sound ------------------------------------------------------------------------------------

void Machine::enqueueSound(const SoundEntry& entry) {
  while (speaker_.queued(now_) >= Speaker::kQueueEntries) {
    waitUntil(speaker_.nextEntryEnd(now_), false, false);
  }
  speaker_.enqueue(now_, entry);
}

void Machine::playMusic(std::string_view text) {
  for (const SoundEntry& entry : parseMusic(text, speaker_.musicState())) enqueueSound(entry);
  if (speaker_.musicState().foreground) waitUntil(speaker_.endOfQueue(now_), false, false);
  serviceEvents();
}

void Machine::playTone(float hz, float ticks) {
  const int frequency = roundInt(hz);
  if (frequency < 37 || frequency > 32767 || !(ticks >= 0)) fatal(kIllegalFunctionCall);
  if (speaker_.musicState().foreground) waitUntil(speaker_.endOfQueue(now_), false, false);
  const auto length = duration(static_cast<double>(ticks) * kClockTickSeconds);
  enqueueSound({static_cast<float>(frequency), length});
  serviceEvents();
}

// --- Keyboard ---------------------------------------------------------------------------------

std::string Machine::pollKey(bool atKeyWait) {
  std::string key = pollClassicKey(atKeyWait);
  if (!config_.classicKeys && !key.empty()) key = modernKeyText(std::move(key));
  return key;
}

std::string Machine::waitForKey() {
  for (;;) {
    std::string key = pollKey(true);
    if (!key.empty()) return key;
    passIdlePolls();
  }
}

// The polls before the first one at or after the host's moment are idle: model time passes over
// them at once. The speaker's samples for them are made in pieces, as the polls would make them.
void Machine::passIdlePolls() {
  if (periodic_.enabled || !keyboard_.empty() || screen_.version() != presentedVersion_ ||
      pollCost_ <= 0) {
    return;
  }
  const std::int64_t until = std::clamp(host_.idleUntil(port_), now_,
                                        now_ + (config_.synthesize ? kIdleSoundPiece : kIdlePiece));
  const std::int64_t polls = (until - now_ + pollCost_ - 1) / pollCost_ - 1;
  if (polls > 0) now_ += polls * pollCost_;
}

std::string Machine::pollClassicKey(bool atKeyWait) {
  now_ += pollCost_;
  if (now_ >= pollDeadline_ || now_ >= hostDeadline_) {
    reachHost(atKeyWait ? SyncPoint::KeyWait : SyncPoint::Poll);
  }
  std::string key = keyboard_.poll();
  serviceEvents();
  return key;
}

// --- Files ------------------------------------------------------------------------------------

std::string Machine::readItemText() {
  std::string text;
  if (files_.readItem(text) == ReadStatus::EndOfFile) fatal(kInputPastEnd);
  return text;
}

float Machine::readItemNumber() {
  float number = 0;
  if (files_.readItem(number) == ReadStatus::EndOfFile) fatal(kInputPastEnd);
  return number;
}

// --- Ending -----------------------------------------------------------------------------------

// Silences the speaker and lets the sound's last edge fade out into the audio output.
void Machine::silenceSpeaker() {
  speaker_.silence(now_);
  if (!config_.synthesize) return;
  audioBuffer_.clear();
  speaker_.render(now_ + Speaker::kTailMicros, audioBuffer_);
  if (!audioBuffer_.empty()) host_.audio(audioBuffer_);
}

void Machine::endProgram(int status) {
  files_.closeFile();
  // The last picture drawn (a farewell, say) is shown before the display is restored.
  presentIfChanged();
  silenceSpeaker();
  displayRestored_ = true;
  throw ProgramEnd{status};
}

void Machine::fatal(const std::string& message) {
  files_.abandon();
  silenceSpeaker();
  throw FatalError(message);
}

}  // namespace hoplark
