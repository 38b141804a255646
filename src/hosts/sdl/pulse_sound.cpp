#include "hosts/sdl/pulse_sound.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/rewrite_feed.h"

namespace hoplark {

namespace {

using namespace std::chrono_literals;

constexpr int kRate = RewriteFeed::kRate;
constexpr int kBytes = 2;  // one 16-bit sample a frame
// The server is asked to keep this much in its sink, as SDL's one period of 256 frames would.
constexpr std::uint32_t kTargetBytes = 256 * kBytes;
constexpr std::int64_t bytesOfMs(double ms) {
  return static_cast<std::int64_t>(ms * kRate / 1000) * kBytes;
}
constexpr double msOfBytes(std::int64_t bytes) {
  return static_cast<double>(bytes / kBytes) * 1000 / kRate;
}
// A placing writes this far past where the server reads: the model's next samples land there
// unread, though the game's thread may come to a sync a little late (with every core busy, 3 ms
// left a few changes late each minute, 7 ms one every few minutes; 9 ms none in six). A key's
// click is still heard sooner than through SDL's pulseaudio driver.
constexpr std::int64_t kMarginBytes = bytesOfMs(9);
// A change written again within this much of where the server reads (or past it: late) tells of a
// game thread held nearly as long as the margin: the margin widens to leave this much after as
// long a hold, and narrows again a millisecond at a time after a while with none.
constexpr double kSpareMs = 3;
constexpr std::int64_t kMarginAtMostBytes = bytesOfMs(30);
constexpr std::int64_t kNarrowByBytes = bytesOfMs(1);
constexpr auto kNarrowAfter = 10s;
// Until the window's start is over (its one-off waits held the game's thread 45 ms on a busy
// machine), a wider margin. A changed margin is placed where the speaker is next quiet, or after
// two seconds.
constexpr std::int64_t kStartMarginBytes = bytesOfMs(25);
constexpr auto kNewMarginAtLatest = 2s;
// How far the lag may stray (the server's clock running apart from the real one) before the
// sound is placed afresh: a server that reads ahead eats the margin, and is placed again soon,
// where the speaker is quiet if it can wait; one that falls behind only adds latency.
constexpr double kEarlyStrayMicros = 1000;
constexpr double kEarlyStrayAtMostMicros = 2500;
constexpr double kLateStrayMicros = 4000;
constexpr auto kOpenTimeout = 3s;
constexpr int kPumpsAtMost = 16;
// In a busy stretch the samples go out at least this often, though the thread does not sleep.
constexpr auto kHandOverEvery = 2ms;
constexpr auto kCheckEvery = 100ms;

void unref(pa_operation* operation) {
  if (operation) pa_operation_unref(operation);
}

struct PulseSoundStats {
  std::int64_t writes = 0;
  std::int64_t underruns = 0;    // the server ran out while the speaker was meant to sound
  std::int64_t lateChanges = 0;  // writes that began where the server had already read
  std::int64_t placings = 0;
  std::optional<double> nearestMs;  // the least time a change came before the server read it
  std::int64_t widestMarginBytes = kMarginBytes;
  std::vector<double> lagMs;  // from a sample's moment in model time to when it is heard
  double readAheadMs = 0;     // how far ahead of the speaker the server reads
};

class PulseStream final : public PulseSound {
 public:
  PulseStream() = default;
  PulseStream(const PulseStream&) = delete;
  PulseStream& operator=(const PulseStream&) = delete;
  ~PulseStream() override;

  std::optional<std::string> open();

  void setClock(Clock::time_point real, std::int64_t model) override;
  void play(std::span<const std::int16_t> samples) override;
  void playAhead(std::span<const std::int16_t> samples) override;
  void quietAhead() override { quiet_ = true; }
  void handOver() override;
  void startIsOver() override;
  void pause() override;
  void newGame() override;

  std::string report() const override;

 private:
  bool waitFor(bool (*ready)(const PulseStream&), Clock::time_point deadline);
  void pump();
  void handWhenDue();
  void wake();
  void place(Clock::time_point now);
  void keepPlace(Clock::time_point now);
  void write(const RewriteFeed::Write& write, Clock::time_point now);
  void widenFor(double slackMs, Clock::time_point now);
  void narrowWhenDue(Clock::time_point now);
  std::int64_t wantedMargin() const { return starting_ ? kStartMarginBytes : margin_; }
  void stop();
  struct ServerRead {
    double at;  // the model sample the server reads next
    double sinkMicros;
  };
  std::optional<ServerRead> serverRead() const;
  std::int64_t modelSampleAt(Clock::time_point now) const;
  static void onUnderflow(pa_stream* stream, void* self);

  pa_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  RewriteFeed feed_;
  bool clockSet_ = false;
  Clock::time_point anchorReal_;
  std::int64_t anchorModel_ = 0;
  bool onRead_ = false;        // the next write is placed by where the server reads
  bool lost_ = false;          // the server ran out and stopped reading
  bool quiet_ = false;         // the model sleeps with the speaker quiet: running out is no fault
  std::int64_t placedAt_ = 0;  // the model sample placed just past where the server read
  std::int64_t serverAt_ = 0;  // the model sample at the server's write index
  std::optional<double> lag_;  // microseconds, measured after each placing
  bool starting_ = true;       // the window's start is not over yet
  std::int64_t margin_ = kMarginBytes;  // once the start is over
  std::int64_t placedMargin_ = 0;       // the margin of the last placing
  bool placedStarting_ = false;         // the last placing had the start's margin
  Clock::time_point marginChanged_;     // when the margin wanted last changed
  Clock::time_point handedOver_;
  Clock::time_point checked_;
  PulseSoundStats stats_;
};

}  // namespace

PulseStream::~PulseStream() {
  if (stream_) {
    pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
  }
  if (context_) {
    pa_context_disconnect(context_);
    pa_context_unref(context_);
  }
  if (loop_) pa_mainloop_free(loop_);
}

// Runs the loop, each wait bounded, until `ready` holds or the time is up.
bool PulseStream::waitFor(bool (*ready)(const PulseStream&), Clock::time_point deadline) {
  while (!ready(*this)) {
    const auto left = deadline - Clock::now();
    if (left <= 0s) return false;
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
    if (pa_mainloop_prepare(loop_, static_cast<int>(std::min<std::int64_t>(micros, 100000))) < 0 ||
        pa_mainloop_poll(loop_) < 0 || pa_mainloop_dispatch(loop_) < 0) {
      return false;
    }
  }
  return true;
}

std::optional<std::string> PulseStream::open() {
  const auto deadline = Clock::now() + kOpenTimeout;
  loop_ = pa_mainloop_new();
  if (!loop_) return "no PulseAudio main loop";
  pa_proplist* properties = pa_proplist_new();
  pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Hoplark");
  pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "hoplark");
  pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "hoplark");
  pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "game");
  context_ = pa_context_new_with_proplist(pa_mainloop_get_api(loop_), "Hoplark", properties);
  pa_proplist_free(properties);
  if (!context_) return "no PulseAudio context";
  // A server is used where one runs; none is started for the game.
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    return pa_strerror(pa_context_errno(context_));
  }
  const bool connected = waitFor(
      [](const PulseStream& self) {
        const pa_context_state_t state = pa_context_get_state(self.context_);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
      },
      deadline);
  if (!connected || pa_context_get_state(context_) != PA_CONTEXT_READY) {
    return connected ? pa_strerror(pa_context_errno(context_)) : "the server did not answer";
  }
  const pa_sample_spec format{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(kRate), 1};
  stream_ = pa_stream_new(context_, "Hoplark", &format, nullptr);
  if (!stream_) return pa_strerror(pa_context_errno(context_));
  pa_stream_set_underflow_callback(stream_, &PulseStream::onUnderflow, this);
  // No prebuffering, and never corked: the stream plays from the start, silence until the first
  // samples come, and the server keeps the short latency it asks for. (A sink that starts with
  // the stream corked may take it for none and render seconds ahead.)
  const pa_buffer_attr attr{static_cast<std::uint32_t>(-1), kTargetBytes, 0,
                            static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1)};
  const auto flags =
      static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                     PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_NOT_MONOTONIC);
  if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0) {
    return pa_strerror(pa_context_errno(context_));
  }
  const bool made = waitFor(
      [](const PulseStream& self) {
        const pa_stream_state_t state = pa_stream_get_state(self.stream_);
        return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
      },
      deadline);
  if (!made || pa_stream_get_state(stream_) != PA_STREAM_READY) {
    return made ? pa_strerror(pa_context_errno(context_)) : "the server made no stream";
  }
  return std::nullopt;
}

void PulseStream::onUnderflow(pa_stream* /*stream*/, void* self) {
  auto& sound = *static_cast<PulseStream*>(self);
  if (!sound.quiet_ && sound.feed_.placed()) ++sound.stats_.underruns;
  sound.lost_ = true;
}

// What the server said meanwhile (its requests, its timing, an underrun), without waiting.
void PulseStream::pump() {
  for (int i = 0; i < kPumpsAtMost && pa_mainloop_iterate(loop_, 0, nullptr) > 0; ++i) {
  }
}

void PulseStream::setClock(Clock::time_point real, std::int64_t model) {
  anchorReal_ = real;
  anchorModel_ = model;
  clockSet_ = true;
}

std::int64_t PulseStream::modelSampleAt(Clock::time_point now) const {
  const auto micros =
      anchorModel_ +
      std::chrono::duration_cast<std::chrono::microseconds>(now - anchorReal_).count();
  return micros * kRate / 1000000;
}

void PulseStream::play(std::span<const std::int16_t> samples) {
  wake();
  feed_.push(samples);
  handWhenDue();
}

void PulseStream::playAhead(std::span<const std::int16_t> samples) {
  wake();
  feed_.pushAhead(samples);
  handWhenDue();
}

// After a sleep with the speaker quiet, the server ran out meanwhile as it was meant to.
void PulseStream::wake() {
  if (!quiet_) return;
  pump();
  quiet_ = false;
}

// The model syncs with the host many times a millisecond in a busy stretch; the server hears of
// it a few times a frame.
void PulseStream::handWhenDue() {
  if (Clock::now() - handedOver_ >= kHandOverEvery) handOver();
}

// The server's messages (its timing, an underrun) are read every tenth of a second, or when
// samples are written; most syncs write nothing, the samples ahead being as the model then makes
// them.
void PulseStream::handOver() {
  const auto now = Clock::now();
  handedOver_ = now;
  if (!clockSet_ || pa_stream_get_state(stream_) != PA_STREAM_READY) return;
  if (now - checked_ >= kCheckEvery) {
    checked_ = now;
    pump();
    if (!lost_ && feed_.placed()) keepPlace(now);
  }
  if (lost_ || !feed_.placed()) place(now);
  const bool placing = onRead_;
  const std::optional<RewriteFeed::Write> next = feed_.take();
  if (!next) return;
  write(*next, now);
  if (placing) unref(pa_stream_update_timing_info(stream_, nullptr, nullptr));
  pa_mainloop_iterate(loop_, 0, nullptr);  // sends it, and reads what came
}

// The sample due now goes just past where the server reads.
void PulseStream::place(Clock::time_point now) {
  placedStarting_ = starting_;
  placedMargin_ = wantedMargin();
  placedAt_ = modelSampleAt(now);
  feed_.placeAt(placedAt_);
  onRead_ = true;
  lost_ = false;
  lag_.reset();
  ++stats_.placings;
}

// Where the server reads, in model samples: from its last word on the stream's timing, the read
// index then carried on at the sample rate (while it plays) to `now`; and how long a sample it
// reads takes to be heard. Nothing until it has spoken since the last placing.
std::optional<PulseStream::ServerRead> PulseStream::serverRead() const {
  const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
  if (!timing || timing->write_index_corrupt || timing->read_index_corrupt || !timing->playing) {
    return std::nullopt;
  }
  // The write index is kept up to date with every write since; it stands at serverAt_.
  const double age = static_cast<double>(pa_timeval_age(&timing->timestamp)) / 1e6;
  const double unread = static_cast<double>(timing->write_index - timing->read_index) / kBytes;
  return ServerRead{static_cast<double>(serverAt_) - unread + age * kRate,
                    static_cast<double>(timing->sink_usec)};
}

// The lag, from a sample's moment to when it is heard, is measured once after each placing and
// then kept: a server whose clock strays from the real one is placed afresh.
void PulseStream::keepPlace(Clock::time_point now) {
  const std::optional<ServerRead> read = serverRead();
  if (!read) return;
  // The sample due now is heard once the server has read up to it, and its sink has played it.
  const double lag =
      (static_cast<double>(modelSampleAt(now)) - read->at) * 1e6 / kRate + read->sinkMicros;
  if (!lag_) {
    lag_ = lag;
    stats_.lagMs.push_back(lag / 1000);
    stats_.readAheadMs = read->sinkMicros / 1000;
    return;
  }
  const double early = *lag_ - lag;
  const bool quiet = feed_.quietAround(modelSampleAt(now));
  narrowWhenDue(now);
  if (placedMargin_ != wantedMargin() && (quiet || now - marginChanged_ >= kNewMarginAtLatest)) {
    place(now);
    return;
  }
  if (early > kEarlyStrayAtMostMicros || (early > kEarlyStrayMicros && quiet) ||
      lag - *lag_ > kLateStrayMicros) {
    place(now);
  }
}

void PulseStream::write(const RewriteFeed::Write& write, Clock::time_point now) {
  const auto n = static_cast<std::int64_t>(write.samples.size());
  std::int64_t offset = 0;
  pa_seek_mode_t mode = PA_SEEK_RELATIVE;
  if (onRead_) {
    offset = placedMargin_ + (write.at - placedAt_) * kBytes;
    mode = PA_SEEK_RELATIVE_ON_READ;
    onRead_ = false;
  } else {
    offset = (write.at - serverAt_) * kBytes;
    // Written again from a sample the server has already read: that change comes late.
    if (offset < 0) {
      if (const std::optional<ServerRead> read = serverRead()) {
        if (static_cast<double>(write.at) < read->at) ++stats_.lateChanges;
        widenFor((static_cast<double>(write.at) - read->at) * 1000 / kRate, now);
      }
    }
  }
  pa_stream_write(stream_, write.samples.data(), static_cast<std::size_t>(n * kBytes), nullptr,
                  offset, mode);
  serverAt_ = write.at + n;
  ++stats_.writes;
}

// A change written within kSpareMs of where the server reads, or past it, came of a game thread
// held nearly as long as the margin or longer: the margin widens to leave kSpareMs after as long
// a hold (one in the start's wider margin is the start's, and over with it).
void PulseStream::widenFor(double slackMs, Clock::time_point now) {
  stats_.nearestMs = std::min(stats_.nearestMs.value_or(slackMs), slackMs);
  if (placedStarting_ || slackMs >= kSpareMs) return;
  const std::int64_t wanted =
      std::min(placedMargin_ + bytesOfMs(kSpareMs - slackMs), kMarginAtMostBytes);
  if (wanted <= margin_) return;
  margin_ = wanted;
  marginChanged_ = now;
  stats_.widestMarginBytes = std::max(stats_.widestMarginBytes, margin_);
}

void PulseStream::narrowWhenDue(Clock::time_point now) {
  if (starting_ || margin_ <= kMarginBytes || now - marginChanged_ < kNarrowAfter) return;
  margin_ = std::max(margin_ - kNarrowByBytes, kMarginBytes);
  marginChanged_ = now;
}

void PulseStream::startIsOver() {
  starting_ = false;
  marginChanged_ = Clock::now();
}

// What the server still had to play is dropped: no stale sound after a pause. The stream plays
// silence until it is placed afresh.
void PulseStream::stop() {
  pump();
  if (pa_stream_get_state(stream_) != PA_STREAM_READY) return;
  unref(pa_stream_flush(stream_, nullptr, nullptr));
  pump();
  lost_ = false;
  feed_.unplace();
}

void PulseStream::pause() {
  stop();
  clockSet_ = false;
}

void PulseStream::newGame() {
  stop();
  clockSet_ = false;
  feed_ = RewriteFeed{};
}

std::string PulseStream::report() const {
  std::vector<double> lags = stats_.lagMs;
  std::sort(lags.begin(), lags.end());
  char nearest[64] = "none";
  if (stats_.nearestMs) std::snprintf(nearest, sizeof nearest, "%.1f ms", *stats_.nearestMs);
  char line[320];
  const double median = lags.empty() ? 0 : lags[lags.size() / 2];
  std::snprintf(line, sizeof line,
                "sound: PulseAudio, lag %.1f/%.1f/%.1f ms (min/median/max of %zu placings), "
                "the server reads %.1f ms ahead, margin %.0f to %.0f ms, a change at the nearest "
                "%s before the server read it, %lld underruns in %lld writes, %lld late changes",
                lags.empty() ? 0 : lags.front(), median, lags.empty() ? 0 : lags.back(),
                lags.size(), stats_.readAheadMs, msOfBytes(kMarginBytes),
                msOfBytes(stats_.widestMarginBytes), nearest,
                static_cast<long long>(stats_.underruns), static_cast<long long>(stats_.writes),
                static_cast<long long>(stats_.lateChanges));
  return line;
}

std::unique_ptr<PulseSound> openPulseSound(std::string& whyNot) {
  auto stream = std::make_unique<PulseStream>();
  if (std::optional<std::string> failure = stream->open()) {
    whyNot = *failure;
    return nullptr;
  }
  return stream;
}

}  // namespace hoplark
