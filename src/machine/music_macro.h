#pragma once
// The tune player's language: Music Macro Language text turned into tones and rests.

#include <cstdint>
#include <string_view>
#include <vector>

namespace hoplark {

enum class Articulation { Normal, Staccato, Legato };  // MN 7/8, MS 3/4, ML all of the note

// The settings of the tune player; they persist from one tune to the next.
struct MusicState {
  int tempo = 120;  // quarter notes per minute
  int octave = 4;   // 0..6
  int length = 4;   // default note length: 1 whole .. 64
  Articulation articulation = Articulation::Normal;
  bool foreground = true;  // MF; false after MB
  bool operator==(const MusicState&) const = default;
};

// One entry of the sound queue: a tone (hz > 0) or a rest (hz == 0) of a duration.
struct SoundEntry {
  float hz = 0;
  std::int64_t micros = 0;
  bool operator==(const SoundEntry&) const = default;
};

// The longest an entry may last (about 12.7 days): far beyond any tune, yet short enough that
// sums of model times cannot overflow.
inline constexpr std::int64_t kLongestEntryMicros = std::int64_t{1} << 40;

// Parses a whole tune, updating `state` as its commands say, and returns the queue entries it
// makes in order: a note in MN or MS gives a tone and a rest, in ML one tone; a pause one rest.
// Never fails: a malformed command is skipped.
std::vector<SoundEntry> parseMusic(std::string_view text, MusicState& state);

// Frequency of note number n (1..84; 1 is C of octave 0), equal-tempered, A of octave 2 at 440 Hz.
float noteFrequency(int noteNumber);

}  // namespace hoplark
