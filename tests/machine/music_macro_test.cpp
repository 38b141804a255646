// The tune player's language: timing of every tune of the game, malformed texts, pitch, length,
// dots, octaves, pauses and notes by number.

#include "machine/music_macro.h"

#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/effects/tune_catalogue.h"

namespace hoplark {
namespace {

// Normal sounds a note for 7/8 of its length and staccato for 3/4, and a rest fills the remainder;
// legato has no rest.
constexpr auto kNormal = Articulation::Normal;
constexpr auto kStaccato = Articulation::Staccato;
constexpr auto kForeground = true;
constexpr auto kBackground = false;

MusicState settings(int tempo, int octave, int length, Articulation articulation, bool foreground) {
  return {tempo, octave, length, articulation, foreground};
}

// Tones and rests are both added, so the total does not depend on articulation: the two parts of a
// note sum to its rounded whole.
std::int64_t totalMicros(const std::vector<SoundEntry>& entries) {
  return std::accumulate(entries.begin(), entries.end(), std::int64_t{0},
                         [](std::int64_t sum, const SoundEntry& e) { return sum + e.micros; });
}

// Note values at tempo 128, each rounded to the microsecond as a whole.
constexpr std::int64_t kQuarter128 = 468750, kEighth128 = 234375, kSixteenth128 = 117188,
                       kThirtySecond128 = 58594;
// At tempo 200.
constexpr std::int64_t kWhole200 = 1200000, kHalf200 = 600000, kQuarter200 = 300000,
                       kEighth200 = 150000;

// One tune with the settings it meets and what playing it must give. `entries` counts tones and
// rests separately, so the 14 notes of highScoreTune, none of them legato, make 28. `micros` adds
// note values that are already rounded one by one.
struct TuneCase {
  const char* name;
  std::string_view text;
  MusicState start;
  std::size_t entries;
  std::int64_t micros;
  MusicState end;
};

// Each tune from the settings it meets in the game.
const TuneCase kTunes[] = {
    {"highScoreTune", sounds::highScoreTune, MusicState{}, 28, 11 * kEighth128 + 3 * kSixteenth128,
     settings(128, 3, 4, kStaccato, kBackground)},
    {"instructionsChime", sounds::instructionsChime, settings(128, 3, 4, kStaccato, kBackground), 4,
     2 * kSixteenth128, settings(128, 1, 4, kStaccato, kBackground)},
    {"itemTune before any level end or death", sounds::itemTune,
     settings(128, 1, 4, kStaccato, kBackground), 8, 4 * kThirtySecond128,
     settings(128, 4, 32, kStaccato, kBackground)},
    {"itemTune after a death", sounds::itemTune, settings(200, 3, 4, kNormal, kForeground), 8,
     4 * kThirtySecond128, settings(128, 4, 32, kNormal, kBackground)},
    {"MF", sounds::foregroundSwitch, settings(128, 4, 32, kNormal, kBackground), 0, 0,
     settings(128, 4, 32, kNormal, kForeground)},
    {"levelFanfare 0", sounds::levelFanfare[0], settings(128, 4, 32, kNormal, kForeground), 26,
     2 * kQuarter128 + 4 * kEighth128 + 7 * kSixteenth128,
     settings(128, 3, 4, kNormal, kForeground)},
    {"levelFanfare 1", sounds::levelFanfare[1], settings(128, 4, 32, kNormal, kForeground), 44,
     8 * kQuarter200 + 13 * kEighth200 + kHalf200, settings(200, 3, 8, kNormal, kForeground)},
    {"levelFanfare 2", sounds::levelFanfare[2], settings(128, 4, 32, kNormal, kForeground), 34,
     9 * kEighth200 + 4 * kQuarter200 + kQuarter200 * 3 / 2 + 2 * kHalf200 + kWhole200,
     settings(200, 2, 4, kNormal, kBackground)},
    {"deathTune", sounds::deathTune, settings(128, 4, 32, kStaccato, kBackground), 22,
     2 * kHalf200 + 9 * kQuarter200, settings(200, 3, 4, kNormal, kForeground)},
    {"gameOverTune", sounds::gameOverTune, settings(200, 3, 4, kNormal, kForeground), 8,
     3 * 2 * kQuarter128 + 4 * kQuarter128, settings(128, 2, 4, kNormal, kBackground)},
    {"gameOverCoda first", sounds::gameOverCodaFirst, settings(128, 2, 4, kNormal, kBackground), 16,
     8 * kEighth128, settings(128, 2, 4, kNormal, kBackground)},
    {"gameOverCoda second", sounds::gameOverCodaSecond, settings(128, 2, 4, kNormal, kBackground),
     12, 4 * kEighth128 + kSixteenth128 + kQuarter128, settings(128, 2, 4, kNormal, kBackground)},
};

// parseMusic returns the entries and moves `state` on in place, so one call is checked for both.
// levelFanfare 0 must last 2 * 468750 + 4 * 234375 + 7 * 117188 = 2695316 µs, in 13 notes and so
// 26 entries.
TEST(MusicMacro, EveryTuneOfTheGameHasItsEntriesDurationAndLeavesItsSettings) {
  for (const TuneCase& c : kTunes) {
    SCOPED_TRACE(c.name);
    MusicState state = c.start;
    const std::vector<SoundEntry> entries = parseMusic(c.text, state);
    EXPECT_EQ(entries.size(), c.entries);
    EXPECT_EQ(totalMicros(entries), c.micros);
    EXPECT_EQ(state, c.end);
  }
}

// Finds a row of kTunes by its exact name. An unknown name throws, so a misspelt entry in an order
// of play fails the test.
const TuneCase& tune(std::string_view name) {
  for (const TuneCase& c : kTunes) {
    if (c.name == name) return c;
  }
  throw std::invalid_argument(std::string(name));
}

// The settings each tune is listed with are the ones the tune before it in the game leaves.
TEST(MusicMacro, SettingsCarryOverInTheOrderOfPlay) {
  // Each row is one stretch of play, written with the names of kTunes. The level fanfares all
  // start from the settings MF leaves, so each has its own row; played one after another they
  // would meet different settings.
  const std::vector<std::vector<std::string_view>> orders = {
      {"highScoreTune", "instructionsChime", "itemTune before any level end or death"},
      {"deathTune", "itemTune after a death", "MF", "levelFanfare 0"},
      {"itemTune after a death", "MF", "levelFanfare 1"},
      {"itemTune after a death", "MF", "levelFanfare 2"},
      {"deathTune", "gameOverTune", "gameOverCoda first", "gameOverCoda second"},
  };
  for (const auto& order : orders) {
    // The first comparison holds by construction, as the state comes from that same tune; the
    // later ones do the testing. deathTune must leave tempo 200, octave 3, length 4, normal and
    // foreground, the start listed for "itemTune after a death".
    MusicState state = tune(order.front()).start;
    for (std::string_view name : order) {
      EXPECT_EQ(state, tune(name).start) << name;
      // The comparison has to come before this call, which replaces the settings the tune met. The
      // entries are dropped, as only the settings matter here.
      parseMusic(tune(name).text, state);
    }
  }
}

// itemTune sets its own tempo, octave and length but no articulation, so it sounds with the one it
// inherits. Both starts below give eight entries and the same first pitch, with tone and rest
// divided differently.
TEST(MusicMacro, ItemTuneIsStaccatoBeforeTheFirstLevelEndOrDeathAndNormalAfter) {
  // A 32nd at tempo 128 lasts 58593.75 µs.
  MusicState early = settings(128, 1, 4, kStaccato, kBackground);
  MusicState later = settings(200, 3, 4, kNormal, kForeground);
  const auto staccato = parseMusic(sounds::itemTune, early);
  const auto normal = parseMusic(sounds::itemTune, later);
  ASSERT_EQ(staccato.size(), 8u);
  ASSERT_EQ(normal.size(), 8u);
  // 3/4 of 58593.75 is 43945.3, rounded to 43945; the rest is what remains of the rounded whole,
  // 58594 - 43945 = 14649.
  EXPECT_EQ(staccato[0], (SoundEntry{noteFrequency(13), 43945}));  // C of octave 1
  EXPECT_EQ(staccato[1], (SoundEntry{0, 14649}));
  EXPECT_EQ(normal[0], (SoundEntry{noteFrequency(13), 51270}));
  EXPECT_EQ(normal[1], (SoundEntry{0, 7324}));
  // Index 2 is the second note, as entry 1 is the first note's rest. Notes count from 1 at C of
  // octave 0, twelve to an octave, so this C is 4 * 12 + 1 = 49.
  EXPECT_EQ(normal[2].hz, noteFrequency(49));  // then C of octave 4
}

TEST(MusicMacro, GameOverCodaSecondPartStartsInOctaveTwoAndEndsOnAQuarterNoteG) {
  MusicState state = settings(128, 2, 4, kNormal, kBackground);
  const auto entries = parseMusic(sounds::gameOverCodaSecond, state);
  ASSERT_EQ(entries.size(), 12u);
  EXPECT_EQ(entries[0].hz, noteFrequency(33));                      // G# of octave 2
  EXPECT_EQ(entries[10], (SoundEntry{noteFrequency(32), 410156}));  // G, 7/8 of 468750
  EXPECT_EQ(entries[11], (SoundEntry{0, 58594}));
  EXPECT_NEAR(entries[10].hz, 392.00f, 0.01f);
}

// Each malformed text plays exactly what the same text without its bad command plays.
TEST(MusicMacro, MalformedCommandsAreSkippedAndTheRestStillPlays) {
  // A command whose number is missing or out of range is dropped whole: "C99 D" plays no C at the
  // default length, and "O0 C- D" loses a C that would fall below note 1. A stray character is
  // dropped alone, so in "MC" the M goes and the C still sounds, and "C##" keeps its first sharp.
  const struct {
    const char* bad;
    const char* same;
  } cases[] = {
      {"", ""},
      {"X C", "C"},
      {"#", ""},
      {"# C", "C"},
      {"C;D,E!", "CDE"},
      {"O9 C", "C"},
      {"O C", "C"},
      {"O-1 C", "C"},
      {"L0 C", "C"},
      {"L65 C", "C"},
      {"L C", "C"},
      {"T5 C", "C"},
      {"T31 C", "C"},
      {"T256 C", "C"},
      {"T C", "C"},
      {"T99999999999999999999 C", "C"},
      {"C99 D", "D"},
      {"C0 D", "D"},
      {"C99.. D", "D"},
      {"C##", "C#"},
      {"O0 C- D", "O0 D"},
      {"O6 B# A", "O6 A"},
      {"P C", "C"},
      {"P0 C", "C"},
      {"P65. C", "C"},
      {"N C", "C"},
      {"N85 C", "C"},
      {"MX C", "C"},
      {"MC", "C"},
      {"M", ""},
      {"c\td\n", "CD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bad);
    // Both texts start from the default settings, and the end states are compared too, since a bad
    // command could play the right notes and still leave a setting changed.
    MusicState badState, sameState;
    const auto bad = parseMusic(c.bad, badState);
    const auto same = parseMusic(c.same, sameState);
    EXPECT_EQ(bad, same);
    EXPECT_EQ(badState, sameState);
  }
}

// From the start settings (tempo 120, octave 4, length 4): note number (0 for a rest) and the
// duration of each entry, legato so that one note is one entry.
TEST(MusicMacro, PitchLengthDotsOctavesPausesAndNoteNumbers) {
  struct Entry {
    int note;
    std::int64_t micros;
  };
  // A note lasts 240000000 / tempo / length µs and each dot multiplies that by 3/2, so "C.." is
  // 500000 * 9/4 = 1125000. Octave steps stop at 0 and 6 one at a time: in "O0 <<< > C" the steps
  // down do nothing and the step up reaches octave 1, note 13. A rest stays one entry under MN and
  // MS too.
  const struct {
    const char* text;
    std::vector<Entry> entries;
  } cases[] = {
      {"ML C", {{49, 500000}}},
      {"ml c", {{49, 500000}}},
      {"ML C1", {{49, 2000000}}},
      {"ML C8", {{49, 250000}}},
      {"ML C64", {{49, 31250}}},
      {"ML L16 C", {{49, 125000}}},
      {"ML C.", {{49, 750000}}},
      {"ML C..", {{49, 1125000}}},
      {"ML C8...", {{49, 843750}}},
      {"ML C 8 .", {{49, 375000}}},
      {"ML T255 L64 C", {{49, 14706}}},
      {"ML T32 C1", {{49, 7500000}}},
      {"ML T96 L64 C", {{49, 39062}}},  // 39062.5: the tie goes to even
      {"ML C# C+ D- E# E-", {{50, 500000}, {50, 500000}, {50, 500000}, {54, 500000}, {52, 500000}}},
      {"ML O3 B# O3 C-", {{49, 500000}, {36, 500000}}},
      {"ML O0 C O6 B", {{1, 500000}, {84, 500000}}},
      {"ML O2 A", {{34, 500000}}},
      {"ML O6 > C", {{73, 500000}}},
      {"ML O0 < C", {{1, 500000}}},
      {"ML O0 <<< > C", {{13, 500000}}},
      {"ML O5 >>> C", {{73, 500000}}},
      {"ML N25 N84 N1", {{25, 500000}, {84, 500000}, {1, 500000}}},
      {"ML N25. L8 N0", {{25, 750000}, {0, 250000}}},
      {"MN N0", {{0, 500000}}},
      {"P4 P8. P64 p1", {{0, 500000}, {0, 375000}, {0, 31250}, {0, 2000000}}},
      {"MS P2", {{0, 1000000}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    MusicState state;
    std::vector<SoundEntry> expected;
    for (const Entry& e : c.entries) {
      expected.push_back({e.note == 0 ? 0.0f : noteFrequency(e.note), e.micros});
    }
    EXPECT_EQ(parseMusic(c.text, state), expected);
  }
}

TEST(MusicMacro, ArticulationSplitsANoteIntoToneAndRestThatAddUpToTheRoundedWhole) {
  // The tone is a share of the unrounded length, rounded by itself, and the rest is the rounded
  // whole minus the tone. For T128 L16 MN, 7/8 * 117187.5 = 102539.06 gives 102539. Taking 7/8 of
  // 117188 instead would give 102539.5 and, with ties to even, 102540.
  const struct {
    const char* text;
    std::vector<std::int64_t> micros;
  } cases[] = {
      {"MN C", {437500, 62500}},
      {"MS C", {375000, 125000}},
      {"ML C", {500000}},
      {"T128 L16 MN C", {102539, 14649}},  // whole 117187.5 rounds to 117188
      {"T128 L16 MS C", {87891, 29297}},
      {"T255 L64 MN C", {12868, 1838}},
      {"T100 L64 MN C", {32812, 4688}},  // tone 32812.5: to even
      {"T200 L64 MS C", {14062, 4688}},  // tone 14062.5: to even
      {"T96 L64 MN C", {34180, 4882}},   // whole 39062.5 rounds to 39062
      {"MN C.", {656250, 93750}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    MusicState state;
    const auto entries = parseMusic(c.text, state);
    ASSERT_EQ(entries.size(), c.micros.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].micros, c.micros[i]) << "entry " << i;
      EXPECT_EQ(entries[i].hz > 0, i == 0) << "entry " << i;
    }
  }
}

TEST(MusicMacro, NotesAreEqualTemperedWithAOfOctaveTwoAt440Hz) {
  // Note n has 440 * 2^((n - 34) / 12) Hz, 34 being A of octave 2 (2 * 12 + 9 + 1). The rows
  // include the lowest note, 1, and the highest, 84.
  const struct {
    int note;
    float hz;
  } cases[] = {
      {34, 440.0f}, {25, 261.63f}, {46, 880.0f}, {22, 220.0f}, {1, 65.41f}, {84, 7902.13f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(noteFrequency(c.note), c.hz, 0.01f) << "note " << c.note;
  }
}

TEST(MusicMacro, SettingsPersistFromOneCallToTheNext) {
  MusicState state;
  parseMusic("T150 O2 L8 MS MB", state);
  EXPECT_EQ(state, settings(150, 2, 8, kStaccato, kBackground));
  // The whole note value is 240000000 / 150 / 8 = 200000 µs, of which 3/4 sounds and 50000 is
  // rest.
  const auto entries = parseMusic("C", state);  // an eighth at 150, staccato
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], (SoundEntry{noteFrequency(25), 150000}));
  EXPECT_EQ(entries[1], (SoundEntry{0, 50000}));
  parseMusic("ML MF", state);
  EXPECT_EQ(state, settings(150, 2, 8, Articulation::Legato, kForeground));
}

}  // namespace
}  // namespace hoplark
