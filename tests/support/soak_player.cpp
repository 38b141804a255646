#include "support/soak_player.h"

#include <array>
#include <numeric>

#include "support/level1_route.h"

namespace hoplark::testing {

namespace {

enum Move { Right, Left, Up, Down, JumpLeft, JumpRight, Skip, Quit, TrappedEsc, Ignored, kMoves };

// How often each kind of key comes at the play loop's key wait, and how often a direction key
// is the last one again (a walk or climb of several cells).
struct Temperament {
  std::array<double, kMoves> weights;
  double repeat;
};

const Temperament& temperament(SoakProfile profile) {
  // Weights of "6" "4" "8" "2" "7" "9" and "N", of Esc with NumLock on, of Esc with every lock
  // off (the trap swallows it) and of a key the play loop ignores; then the chance of a repeat.
  static const Temperament wanderer{{{6, 6, 3, 3, 2, 2, 0.0, 0.00, 0.3, 1.0}}, 0.5};
  static const Temperament skipper{{{6, 6, 3, 3, 2, 2, 2.0, 0.00, 0.3, 1.0}}, 0.5};
  static const Temperament quitter{{{6, 6, 3, 3, 2, 2, 0.5, 0.25, 0.3, 1.0}}, 0.5};
  switch (profile) {
    case SoakProfile::Wanderer:
      return wanderer;
    case SoakProfile::Quitter:
      return quitter;
    case SoakProfile::Skipper:
    case SoakProfile::Router:
      break;
  }
  return skipper;
}

constexpr std::int64_t kRouteGapMicros = 100000;
const std::string kDigits[] = {"6", "4", "8", "2", "7", "9"};

SoakKey charKey(char c) {
  return {PcKey{PcKey::Kind::Char, c, 0}, false};
}
SoakKey escKey(bool numLock) {
  return {PcKey{PcKey::Kind::Esc, 0, 0}, numLock};
}
SoakKey namedKey(PcKey::Kind kind) {
  return {PcKey{kind, 0, 0}, false};
}

// Speeds typed at the prompt: mostly quick ones, some slow, some the prompt refuses.
struct TypedSpeed {
  const char* text;
  double weight;
};
constexpr TypedSpeed kSpeeds[] = {
    {"0", 3},     {"1", 3},     {"2", 2},       {"3", 1},      {"5", 0.5},
    {"15", 0.3},  {"-1", 0.2},  {".5", 0.3},    {"", 0.2},     {"abc", 0.2},
    {"1E9", 0.2}, {"2,5", 0.1}, {"  1  ", 0.2}, {"9\b1", 0.3}, {"1e-3", 0.1},
};

std::vector<SoakKey> typed(std::string_view text) {
  std::vector<SoakKey> keys;
  for (char c : text) keys.push_back(c == '\b' ? namedKey(PcKey::Kind::Backspace) : charKey(c));
  keys.push_back(namedKey(PcKey::Kind::Enter));
  return keys;
}

}  // namespace

std::string_view profileName(SoakProfile profile) {
  switch (profile) {
    case SoakProfile::Wanderer:
      return "wanderer";
    case SoakProfile::Skipper:
      return "skipper";
    case SoakProfile::Quitter:
      return "quitter";
    case SoakProfile::Router:
      return "router";
  }
  return "?";
}

std::size_t pickWeighted(const std::vector<double>& weights, double u) {
  double left = u * std::accumulate(weights.begin(), weights.end(), 0.0);
  for (std::size_t i = 0; i < weights.size(); ++i) {
    if (left < weights[i]) return i;
    left -= weights[i];
  }
  return weights.size() - 1;
}

SoakPlayer::SoakPlayer(std::uint32_t seed, SoakProfile profile)
    : random_(seed), profile_(profile), onRoute_(profile == SoakProfile::Router) {
  if (onRoute_) route_ = level1RouteKeys();
}

double SoakPlayer::unit() {
  return static_cast<double>(random_()) / 4294967296.0;
}

std::int64_t SoakPlayer::gapMicros() const {
  return onRoute_ ? kRouteGapMicros : 0;
}

// The route holds while level 1 is played with every life; a death or its end leaves it.
void SoakPlayer::checkRoute(const GameState& s) {
  if (!onRoute_) return;
  if (!routeCursor_) routeCursor_ = s.level.dataCursor;
  if (s.lives < 6 || s.level.dataCursor != *routeCursor_ || routeNext_ >= route_.size()) {
    onRoute_ = false;
  }
}

SoakPress SoakPlayer::playKey(const GameState& s) {
  checkRoute(s);
  if (leaving_) return {escKey(true), 0};
  if (onRoute_) {
    const char c = route_[routeNext_++];
    return {charKey(c == '.' ? 'x' : c), 0};
  }
  const Temperament& t = temperament(profile_);
  if (!lastDirection_.empty() && unit() < t.repeat) return {moveKey(lastDirection_), pause()};
  const std::vector<double> weights(t.weights.begin(), t.weights.end());
  const auto move = static_cast<Move>(pickWeighted(weights, unit()));
  lastDirection_.clear();
  switch (move) {
    case Skip:
      return {charKey('N'), pause()};
    case Quit:
      return {escKey(true), pause()};
    case TrappedEsc:
      return {escKey(false), pause()};
    case Ignored:
      return {ignoredKey(), pause()};
    default:
      break;
  }
  const std::string& digit = kDigits[move];
  if (move <= Down) lastDirection_ = digit;
  return {moveKey(digit), pause()};
}

// A digit from the top row, or from the keypad with NumLock on.
SoakKey SoakPlayer::moveKey(const std::string& digit) {
  if (unit() < 0.7) return charKey(digit[0]);
  return {PcKey{PcKey::Kind::Keypad, 0, digit[0] - '0'}, true};
}

// Keys the play loop does not accept: a lower-case "n", letters, Space, the keypad without
// NumLock (cursor keys, two-character texts), a function key.
SoakKey SoakPlayer::ignoredKey() {
  switch (random_() % 6) {
    case 0:
      return charKey('n');
    case 1:
      return charKey('x');
    case 2:
      return namedKey(PcKey::Kind::Space);
    case 3:
      return {PcKey{PcKey::Kind::Keypad, 0, static_cast<int>(1 + random_() % 9)}, false};
    case 4:
      return {PcKey{PcKey::Kind::F, 0, static_cast<int>(1 + random_() % 12)}, false};
    default:
      return charKey('5');
  }
}

// Mostly at once; sometimes the player stands a while and lets the spark come.
std::int64_t SoakPlayer::pause() {
  const double u = unit();
  if (u < 0.7) return 0;
  if (u < 0.9) return static_cast<std::int64_t>(unit() * 500000);
  return static_cast<std::int64_t>(500000 + unit() * 2500000);
}

std::optional<SoakKey> SoakPlayer::typeAhead() {
  if (onRoute_ || unit() >= 0.03) return std::nullopt;
  return moveKey(kDigits[random_() % 6]);
}

std::vector<SoakKey> SoakPlayer::speedLine() {
  if (onRoute_) return typed("0");
  std::vector<double> weights;
  for (const TypedSpeed& speed : kSpeeds) weights.push_back(speed.weight);
  return typed(kSpeeds[pickWeighted(weights, unit())].text);
}

std::vector<SoakKey> SoakPlayer::nameLine() {
  static constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.!?'#*";
  auto word = [this](std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += kLetters[random_() % kLetters.size()];
    return text;
  };
  std::string name;
  switch (random_() % 10) {
    case 0:
      break;  // only Enter
    case 1:
      name = word(13 + random_() % 28);  // longer than the table keeps, and over a row end
      break;
    case 2:
      name = word(1 + random_() % 5) + " " + word(1 + random_() % 5);
      break;
    case 3:
      name = "\"" + word(1 + random_() % 4) + ", " + word(1 + random_() % 4) + "\"";
      break;
    case 4:
      name = "\"  " + word(1 + random_() % 6) + "\"";
      break;
    case 5:
      name = word(2) + "," + word(2);  // refused: typed again after "Redo from start"
      break;
    case 6:
      name = word(1 + random_() % 4) + "\"" + word(1 + random_() % 4);
      break;
    case 7:
      name = "\"" + word(1 + random_() % 8);  // no closing quote
      break;
    case 8:
      name = word(3) + "\b\b" + word(1 + random_() % 6);
      break;
    default:
      name = word(1 + random_() % 12);
  }
  return typed(name);
}

SoakKey SoakPlayer::anyKey() {
  if (onRoute_) return charKey('x');
  switch (random_() % 5) {
    case 0:
      return namedKey(PcKey::Kind::Space);
    case 1:
      return namedKey(PcKey::Kind::Enter);
    case 2:
      return escKey(true);
    case 3:
      return {PcKey{PcKey::Kind::F, 0, 1}, false};
    default:
      return charKey(static_cast<char>('a' + random_() % 26));
  }
}

}  // namespace hoplark::testing
