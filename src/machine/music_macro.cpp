#include "machine/music_macro.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "machine/rounding.h"

namespace hoplark {

namespace {

constexpr int kLowestOctave = 0, kHighestOctave = 6;
constexpr int kShortestLength = 64, kLongestLength = 1;
constexpr int kSlowestTempo = 32, kFastestTempo = 255;
constexpr int kHighestNote = 84;
constexpr int kNoteA2 = 34;  // 440 Hz
constexpr auto kLongestMicros = static_cast<double>(kLongestEntryMicros);

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Nearest microsecond, ties to even, held within the longest entry.
std::int64_t roundMicros(double micros) {
  return roundInt64(std::clamp(micros, 0.0, kLongestMicros));
}

// The tune text, read a character at a time with blanks skipped everywhere.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool atEnd() {
    skipBlanks();
    return pos_ >= text_.size();
  }
  char peek() {
    skipBlanks();
    return pos_ < text_.size() ? upper(text_[pos_]) : '\0';
  }
  char take() {
    const char c = peek();
    if (pos_ < text_.size()) ++pos_;
    return c;
  }
  bool accept(char c) {
    if (atEnd() || peek() != c) return false;
    ++pos_;
    return true;
  }
  // A decimal number, or nothing when no digit follows. Huge values saturate: they are out of
  // every range anyway.
  std::optional<int> number() {
    if (!isDigit(peek())) return std::nullopt;
    long long value = 0;
    while (isDigit(peek())) {
      value = std::min(value * 10 + (take() - '0'), 1000000LL);
    }
    return static_cast<int>(value);
  }
  // A number within [low, high], or nothing when it is missing or out of range (it is read
  // either way, so the bad argument goes with its command).
  std::optional<int> argument(int low, int high) {
    const std::optional<int> n = number();
    if (n && *n >= low && *n <= high) return n;
    return std::nullopt;
  }
  int dots() {
    int n = 0;
    while (accept('.')) ++n;
    return n;
  }

 private:
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  void skipBlanks() {
    while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

class Parser {
 public:
  Parser(std::string_view text, MusicState& state) : in_(text), s_(state) {}

  std::vector<SoundEntry> run() {
    while (!in_.atEnd()) command();
    return std::move(out_);
  }

 private:
  void command() {
    const char c = in_.take();
    switch (c) {
      case 'A':
      case 'B':
      case 'C':
      case 'D':
      case 'E':
      case 'F':
      case 'G':
        note(c);
        break;
      case 'N':
        noteByNumber();
        break;
      case 'P':
        pause();
        break;
      case 'O':
        if (auto n = in_.argument(kLowestOctave, kHighestOctave)) s_.octave = *n;
        break;
      case '<':
        s_.octave = std::max(kLowestOctave, s_.octave - 1);
        break;
      case '>':
        s_.octave = std::min(kHighestOctave, s_.octave + 1);
        break;
      case 'L':
        if (auto n = in_.argument(kLongestLength, kShortestLength)) s_.length = *n;
        break;
      case 'T':
        if (auto n = in_.argument(kSlowestTempo, kFastestTempo)) s_.tempo = *n;
        break;
      case 'M':
        mode();
        break;
      default:
        break;  // a stray character
    }
  }

  void note(char letter) {
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int number = s_.octave * 12 + kSemitone[letter - 'A'] + 1;
    if (in_.accept('#') || in_.accept('+')) {
      ++number;
    } else if (in_.accept('-')) {
      --number;
    }
    std::optional<int> length = s_.length;
    if (in_.peek() >= '0' && in_.peek() <= '9') {
      length = in_.argument(kLongestLength, kShortestLength);
    }
    const int dots = in_.dots();
    // A flat below the lowest C or a sharp above the highest B has no pitch: skipped.
    if (length && number >= 1 && number <= kHighestNote) {
      sound(noteFrequency(number), *length, dots);
    }
  }

  void noteByNumber() {
    const std::optional<int> number = in_.argument(0, kHighestNote);
    const int dots = in_.dots();
    if (!number) return;
    if (*number == 0) {
      rest(s_.length, dots);
    } else {
      sound(noteFrequency(*number), s_.length, dots);
    }
  }

  void pause() {
    const std::optional<int> length = in_.argument(kLongestLength, kShortestLength);
    const int dots = in_.dots();
    if (length) rest(*length, dots);
  }

  void mode() {
    switch (in_.peek()) {
      case 'N':
        s_.articulation = Articulation::Normal;
        break;
      case 'S':
        s_.articulation = Articulation::Staccato;
        break;
      case 'L':
        s_.articulation = Articulation::Legato;
        break;
      case 'F':
        s_.foreground = true;
        break;
      case 'B':
        s_.foreground = false;
        break;
      default:
        return;  // "M" alone: skipped, the next character read for itself
    }
    in_.take();
  }

  // The whole duration of a note or pause in microseconds, exact.
  double duration(int length, int dots) const {
    double micros = 240e6 / (static_cast<double>(s_.tempo) * length);
    for (int i = 0; i < dots && micros < kLongestMicros; ++i) micros *= 1.5;
    return micros;
  }

  void rest(int length, int dots) { out_.push_back({0, roundMicros(duration(length, dots))}); }

  // A tone, then the rest its articulation leaves; the two add up to the rounded whole.
  void sound(float hz, int length, int dots) {
    const double whole = duration(length, dots);
    const std::int64_t total = roundMicros(whole);
    if (s_.articulation == Articulation::Legato) {
      out_.push_back({hz, total});
      return;
    }
    const double part = s_.articulation == Articulation::Normal ? 7.0 / 8.0 : 3.0 / 4.0;
    const std::int64_t tone = roundMicros(whole * part);
    out_.push_back({hz, tone});
    out_.push_back({0, total - tone});
  }

  Reader in_;
  MusicState& s_;
  std::vector<SoundEntry> out_;
};

}  // namespace

std::vector<SoundEntry> parseMusic(std::string_view text, MusicState& state) {
  return Parser(text, state).run();
}

float noteFrequency(int noteNumber) {
  return static_cast<float>(440.0 * std::exp2((noteNumber - kNoteA2) / 12.0));
}

}  // namespace hoplark
