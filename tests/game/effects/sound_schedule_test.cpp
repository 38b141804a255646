// The whole sound of one scripted game, from the title to the record screen after a game over:
// every tune in its place with the settings the tune before it left, the foreground tunes holding
// the game and the background ones not, the rising tones of every level draw, the coda and the
// full queue at the end.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/key_script.h"
#include "game/effects/tune_catalogue.h"
#include "game/flow/sequence.h"
#include "hosts/headless/headless_host.h"
#include "machine/machine_port.h"
#include "machine/music_macro.h"
#include "support/test_game.h"

namespace hoplark {
namespace {

using testing::testConfig;

// A headless host that notes, at every moment the Machine reaches it, how far the sound queue
// has been filled and which music settings are in force.
class SoundRecorder : public Host {
 public:
  struct Moment {
    std::int64_t time;
    SyncPoint point;
    std::size_t queuedSoFar;  // entries in the speaker's history
    int queued;               // entries not yet finished
    MusicState music;
    Rgb6 colour2;
  };

  explicit SoundRecorder(const std::string& script)
      : inner_(HeadlessOptions{parseKeyScript(script, "sound script"), 30, nullptr}) {}

  void sync(MachinePort& machine, SyncPoint point) override {
    const Speaker& speaker = machine.speaker();
    moments.push_back({machine.now(), point, speaker.history().size(),
                       speaker.queued(machine.now()), speaker.musicState(),
                       machine.screen().paletteEntry(2)});
    inner_.sync(machine, point);
  }
  std::int64_t deadline() const override { return inner_.deadline(); }

  std::vector<Moment> moments;

 private:
  HeadlessHost inner_;
};

// Title, record screen, speed 0. Level 1: right to the ladder, up it and onto the girder above,
// right over the item at (27, 8) and off the girder's end: a fall of three rows. The same climb
// again, then left over the item at (13, 8) and off that girder. "N" on the third life. Level 2:
// one step left from the start is a fatal fall; four of them end the game. A new best is named.
std::string gameScript() {
  std::string keys = " x0\r";
  const std::string climb = "666688888";
  keys += climb + "66666";
  keys += climb + std::string(14, '4');
  keys += "N4444";
  std::string script;
  for (char key : keys) {
    if (key == ' ') {
      script += "idle Space\n";
    } else if (key == '\r') {
      script += "idle Enter\n";
    } else {
      script += std::string("idle ") + key + "\n";
    }
  }
  return script + "idle \"Sam\"\nidle Enter\nidle x\n";
}

std::int64_t tickMicros(float ticks) {
  return std::llround(static_cast<double>(ticks) * Machine::kClockTickSeconds * 1e6);
}

// The single tones of the game, told apart from the notes and rests of tunes.
bool isRisingTone(const SoundEntry& e, int step) {
  return e.hz == sounds::levelRiseFirstHz + static_cast<float>(step) * sounds::levelRiseStepHz &&
         e.micros == tickMicros(sounds::levelRiseTicks);
}
bool isSingleTone(const SoundEntry& e) {
  const bool oneTick = e.micros == tickMicros(1);
  return (e.hz == sounds::stepClick.hz && e.micros == tickMicros(sounds::stepClick.ticks)) ||
         (e.micros == tickMicros(sounds::fallToneTicks) && e.hz > 0) ||
         (oneTick && e.hz >= 400 && e.hz <= 600) || (oneTick && e.hz == 1000);
}

// Equal temperament with A of octave 2 at 440 Hz; semitone 0 is C.
double noteHz(int octave, int semitone) {
  return 440.0 * std::pow(2.0, (12.0 * (octave - 2) + semitone - 9) / 12.0);
}

struct Call {
  std::string_view name;
  std::string_view text;
};

// The tunes of the scripted game in the order they must sound; `fanfare` is the one chosen.
std::vector<Call> expectedCalls(int fanfare) {
  std::vector<Call> calls = {
      {"highScoreTune", sounds::highScoreTune},
      {"instructionsChime", sounds::instructionsChime},
      {"itemTune", sounds::itemTune},
      {"deathTune", sounds::deathTune},
      {"itemTune", sounds::itemTune},
      {"deathTune", sounds::deathTune},
      {"mode switch", sounds::foregroundSwitch},
      {"levelFanfare", sounds::levelFanfare[fanfare]},
  };
  for (int i = 0; i < 4; ++i) calls.push_back({"deathTune", sounds::deathTune});
  calls.push_back({"gameOverTune", sounds::gameOverTune});
  calls.push_back({"gameOverCoda first", sounds::gameOverCodaFirst});
  calls.push_back({"gameOverCoda second", sounds::gameOverCodaSecond});
  calls.push_back({"highScoreTune", sounds::highScoreTune});
  return calls;
}

// Where one tune's entries lie in the speaker's history.
struct Played {
  std::string_view name;
  std::size_t first = 0, last = 0;  // history indexes; first > last when it queued nothing
};

class SoundSchedule : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    recorder_ = new SoundRecorder(gameScript());
    machine_ = new MachinePort(*recorder_, testConfig());
    Game* g = new Game{*machine_, {}};
    try {
      runGame(*g);
    } catch (const ProgramEnd& end) {
      status_ = end.status;
    } catch (const FatalError& error) {
      fatal_ = error.what();
    }
    lives_ = g->s.lives;
    delete g;
  }
  static void TearDownTestSuite() {
    delete machine_;
    delete recorder_;
  }

  void SetUp() override {
    ASSERT_EQ(fatal_, "");
    ASSERT_EQ(status_, kExitEnded) << "the script did not play the game to its end";
    ASSERT_LE(lives_, 0);
  }

  static const std::vector<Speaker::Scheduled>& history() { return machine_->speaker().history(); }
  static const std::vector<SoundRecorder::Moment>& moments() { return recorder_->moments; }

  // Matches the tunes' entries, in order, against the history's entries that are not single
  // tones, replaying the calls through one set of music settings as the Machine does. Returns
  // nothing when they differ, with the first difference in `why`.
  static std::optional<std::vector<Played>> matchTunes(int fanfare, std::string& why) {
    std::vector<std::size_t> music;
    for (std::size_t i = 0; i < history().size(); ++i) {
      if (!isSingleTone(history()[i].entry)) music.push_back(i);
    }
    std::vector<Played> played;
    MusicState state;
    std::size_t next = 0;
    for (const Call& call : expectedCalls(fanfare)) {
      const std::vector<SoundEntry> entries = parseMusic(call.text, state);
      Played p{call.name, next < music.size() ? music[next] : history().size(), 0};
      for (const SoundEntry& expected : entries) {
        if (next >= music.size()) {
          why = std::string(call.name) + " is missing";
          return std::nullopt;
        }
        const SoundEntry& actual = history()[music[next]].entry;
        if (std::fabs(actual.hz - expected.hz) > 0.01f || actual.micros != expected.micros) {
          why = std::string(call.name) + ": history entry " + std::to_string(music[next]) + " is " +
                std::to_string(actual.hz) + " Hz for " + std::to_string(actual.micros) +
                " us, not " + std::to_string(expected.hz) + " Hz for " +
                std::to_string(expected.micros) + " us";
          return std::nullopt;
        }
        p.last = music[next++];
      }
      played.push_back(p);
    }
    if (next != music.size()) {
      why = "unexpected sound at history entry " + std::to_string(music[next]);
      return std::nullopt;
    }
    return played;
  }

  // The first key poll (plain or of a key wait) after history entry `index` was queued.
  static const SoundRecorder::Moment& firstPollAfter(std::size_t index) {
    for (const auto& m : moments()) {
      const bool poll = m.point == SyncPoint::Poll || m.point == SyncPoint::KeyWait;
      if (poll && m.queuedSoFar > index) return m;
    }
    return moments().back();
  }

  // The first moment of any kind after history entry `index` was queued: the settings it left.
  static const SoundRecorder::Moment& firstMomentAfter(std::size_t index) {
    for (const auto& m : moments()) {
      if (m.queuedSoFar > index) return m;
    }
    return moments().back();
  }

  static std::int64_t endOf(std::size_t index) {
    return history()[index].start + history()[index].entry.micros;
  }

  // The runs of 17 rising tones, by the history index of their first tone.
  static std::vector<std::size_t> risingRuns() {
    std::vector<std::size_t> runs;
    for (std::size_t i = 0; i + 17 <= history().size(); ++i) {
      bool run = true;
      for (int k = 0; k < 17 && run; ++k) run = isRisingTone(history()[i + k].entry, k);
      if (run) runs.push_back(i);
    }
    return runs;
  }

  // The tunes as played, with the fanfare the game chose.
  static std::vector<Played> tunes(int* chosen = nullptr) {
    std::vector<Played> found;
    int matches = 0;
    std::string why;
    for (int r = 0; r < 3; ++r) {
      std::string reason;
      if (auto p = matchTunes(r, reason)) {
        found = *p;
        if (chosen) *chosen = r;
        ++matches;
      } else {
        why += "\n  with fanfare " + std::to_string(r) + ": " + reason;
      }
    }
    EXPECT_EQ(matches, 1) << why;
    return found;
  }

  static const Played& nth(const std::vector<Played>& tunes, std::string_view name, int n) {
    for (const Played& p : tunes) {
      if (p.name == name && n-- == 0) return p;
    }
    ADD_FAILURE() << name << " not played often enough";
    return tunes.front();
  }

  static SoundRecorder* recorder_;
  static MachinePort* machine_;
  static int status_;
  static float lives_;
  static std::string fatal_;
};

SoundRecorder* SoundSchedule::recorder_ = nullptr;
MachinePort* SoundSchedule::machine_ = nullptr;
int SoundSchedule::status_ = -1;
float SoundSchedule::lives_ = 0;
std::string SoundSchedule::fatal_;

TEST_F(SoundSchedule, EveryTuneSoundsInOrderWithTheSettingsTheOneBeforeLeft) {
  // Exactly one choice of fanfare explains every note and rest of the game, in order.
  int fanfare = -1;
  const std::vector<Played> played = tunes(&fanfare);
  EXPECT_EQ(played.size(), expectedCalls(0).size());
  EXPECT_GE(fanfare, 0);
}

TEST_F(SoundSchedule, ItemTuneIsStaccatoBeforeTheFirstDeathAndNormalAfter) {
  const std::vector<Played> played = tunes();
  ASSERT_FALSE(played.empty());
  struct Case {
    int n;
    double toneShare;
  };
  for (const Case c : {Case{0, 0.75}, Case{1, 0.875}}) {
    const Played& item = nth(played, "itemTune", c.n);
    SCOPED_TRACE("item " + std::to_string(c.n + 1));
    // Four notes of a 32nd at tempo 128, each a tone and a rest.
    ASSERT_EQ(item.last - item.first, 7u);
    const auto& tone = history()[item.first].entry;
    const auto& rest = history()[item.first + 1].entry;
    EXPECT_NEAR(static_cast<double>(tone.micros + rest.micros), 240e6 / (128 * 32), 1.0);
    EXPECT_NEAR(static_cast<double>(tone.micros) / static_cast<double>(tone.micros + rest.micros),
                c.toneShare, 1e-4);
    EXPECT_NEAR(tone.hz, noteHz(1, 0), 0.01);
    EXPECT_NEAR(history()[item.first + 2].entry.hz, noteHz(4, 0), 0.01);
  }
}

TEST_F(SoundSchedule, ForegroundTunesHoldTheGameAndBackgroundTunesDoNot) {
  int fanfare = -1;
  const std::vector<Played> played = tunes(&fanfare);
  ASSERT_FALSE(played.empty());
  struct Case {
    std::string_view name;
    int n;
    bool foreground;
  };
  std::vector<Case> cases = {
      {"highScoreTune", 0, false}, {"instructionsChime", 0, false},   {"itemTune", 0, false},
      {"itemTune", 1, false},      {"levelFanfare", 0, fanfare != 2},
  };
  for (int n = 0; n < 6; ++n) cases.push_back({"deathTune", n, true});
  for (const Case& c : cases) {
    const Played& p = nth(played, c.name, c.n);
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.n + 1));
    EXPECT_EQ(firstMomentAfter(p.last).music.foreground, c.foreground);
    const auto& poll = firstPollAfter(p.last);
    if (c.foreground) {
      EXPECT_GE(poll.time, endOf(p.last)) << "the game went on while it played";
    } else {
      EXPECT_LT(poll.time, endOf(p.last)) << "the game waited for it";
    }
  }
}

TEST_F(SoundSchedule, EveryLevelDrawRisesSeventeenTonesInTheModeInForce) {
  int fanfare = -1;
  tunes(&fanfare);
  const std::vector<std::size_t> runs = risingRuns();
  // Level 1 three times (start, two deaths), level 2 four times (start, three deaths).
  ASSERT_EQ(runs.size(), 7u);
  for (std::size_t r = 0; r < runs.size(); ++r) {
    SCOPED_TRACE("level draw " + std::to_string(r + 1));
    const std::size_t first = runs[r], last = runs[r] + 16;
    for (std::size_t i = first + 1; i <= last; ++i) {
      EXPECT_EQ(history()[i].start, endOf(i - 1)) << "one after another, without a gap";
    }
    // Only the very first draw, and one after fanfare 2, follow a background tune.
    const bool foreground = r != 0 && !(r == 3 && fanfare == 2);
    const auto& poll = firstPollAfter(first);
    if (foreground) {
      // Each tone waited for the one before it: the game goes on once the last one sounds.
      EXPECT_GE(poll.time, history()[last].start);
      EXPECT_TRUE(poll.music.foreground);
    } else {
      EXPECT_LT(poll.time, history()[first + 1].start) << "the tones were queued at once";
      EXPECT_FALSE(poll.music.foreground);
    }
  }
}

TEST_F(SoundSchedule, GameOverTunePlaysUnderTheFlashAndTheCodaEndsOnAQuarterG) {
  const std::vector<Played> played = tunes();
  ASSERT_FALSE(played.empty());
  const Played& tune = nth(played, "gameOverTune", 0);
  const Played& first = nth(played, "gameOverCoda first", 0);
  const Played& second = nth(played, "gameOverCoda second", 0);
  const Played& records = nth(played, "highScoreTune", 1);

  // The flash begins while the tune sounds: it was started in the background.
  std::optional<std::int64_t> flashStart;
  for (const auto& m : moments()) {
    if (m.queuedSoFar > tune.last && m.colour2 == Rgb6{63, 63, 63}) {
      flashStart = m.time;
      break;
    }
  }
  ASSERT_TRUE(flashStart.has_value());
  EXPECT_LT(*flashStart, endOf(tune.last));
  // The coda waits for the flash to end: none of it is queued while colour 2 flashes.
  for (const auto& m : moments()) {
    if (m.colour2 == Rgb6{63, 63, 63} || m.colour2 == Rgb6{32, 0, 0}) {
      ASSERT_LE(m.queuedSoFar, first.first) << "at " << m.time << " us";
    }
  }

  // Each part queued behind what still sounds.
  EXPECT_EQ(history()[first.first].start, endOf(tune.last));
  EXPECT_EQ(history()[second.first].start, endOf(first.last));
  EXPECT_EQ(history()[records.first].start, endOf(second.last));

  // The coda's first part takes over tempo 128 and the normal articulation: eighths of
  // 234375 us sounding 7/8 of their length.
  const auto& codaTone = history()[first.first].entry;
  EXPECT_EQ(codaTone.micros + history()[first.first + 1].entry.micros, 234375);
  EXPECT_NEAR(codaTone.hz, noteHz(3, 0), 0.01);
  EXPECT_EQ(codaTone.micros, 205078);

  // The second part starts in octave 2 (G sharp) and ends on a quarter-note G.
  EXPECT_NEAR(history()[second.first].entry.hz, noteHz(2, 8), 0.01);
  const auto& lastTone = history()[second.last - 1].entry;
  const auto& lastRest = history()[second.last].entry;
  EXPECT_NEAR(lastTone.hz, noteHz(2, 7), 0.01);
  EXPECT_EQ(lastRest.hz, 0);
  EXPECT_EQ(lastTone.micros + lastRest.micros, 468750);
}

TEST_F(SoundSchedule, FullQueueMakesTheRecordScreenTuneWaitAndTheEndSilencesIt) {
  const std::vector<Played> played = tunes();
  ASSERT_FALSE(played.empty());
  const Played& records = nth(played, "highScoreTune", 1);
  bool waitedForRoom = false;
  for (const auto& m : moments()) {
    if (m.point == SyncPoint::Waiting && m.queuedSoFar > records.first &&
        m.queuedSoFar <= records.last && m.queued == Speaker::kQueueEntries) {
      waitedForRoom = true;
    }
  }
  EXPECT_TRUE(waitedForRoom) << "the tune was queued without waiting for room";
  // Once queued the record screen goes on: the name prompt comes while the tune plays.
  EXPECT_LT(firstPollAfter(records.last).time, endOf(records.last));

  // quitGame silences what is left: every entry still sounding at the end is cut there.
  const std::int64_t end = machine_->now();
  int cut = 0;
  for (const auto& s : history()) {
    if (s.start + s.entry.micros > end) {
      ASSERT_TRUE(s.cutAt.has_value());
      EXPECT_EQ(*s.cutAt, std::max(end, s.start));
      ++cut;
    }
  }
  EXPECT_GT(cut, 0) << "the record screen's tune was still playing when the key came";
  EXPECT_EQ(machine_->speaker().queued(end), 0);
}

}  // namespace
}  // namespace hoplark
