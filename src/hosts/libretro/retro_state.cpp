/*
 * Turns a saved game into lines of text and reads such text back, refusing what breaks the form.
 * stateText and readState mirror each other, with the same names in the same order, so a line
 * added to one belongs at the same place in the other. Reading moves a Lines cursor forward only;
 * the helpers answer nullopt for what they can't read, and one test after the last line decides
 * for them all. The replay script is carried over unparsed.
 */
#include "hosts/libretro/retro_state.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

namespace hoplark {

namespace {

constexpr std::string_view kFirstLine = "hoplark state 1";
// A start time must lie below this: 24 * 360000 = 8640000 hundredths of a second.
constexpr std::int64_t kDayCentis = 24 * 360000;
// A state of more frames than a day of play is no state this core saved: its replay would hold
// the front end for minutes.
constexpr std::int64_t kLongestReplay = 24 * 3600 * 71;

// Without a precision, to_chars gives the shortest text that reads back as the same double, in any
// locale, so a pace of 1.2 is written "1.2" and compares equal after loading. No double needs all
// 32 characters.
std::string number(double value) {
  std::array<char, 32> text{};
  const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
  return std::string(text.data(), end);
}

// Reads the state's lines one by one, each "NAME VALUE".
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}

  // Text without a closing newline is no line, so a header cut short is refused.
  std::optional<std::string_view> next() {
    const std::size_t end = text_.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = text_.substr(0, end);
    text_.remove_prefix(end + 1);
    return line;
  }
  // The value of the next line, which must be named `name`.
  std::optional<std::string_view> value(std::string_view name) {
    const auto line = next();
    // The size test comes first, which keeps the index below in range. It also refuses a name with
    // nothing after its blank. The line is used up even when it does not match.
    if (!line || !line->starts_with(name) || line->size() <= name.size() + 1 ||
        (*line)[name.size()] != ' ') {
      return std::nullopt;
    }
    return line->substr(name.size() + 1);
  }
  std::string_view rest() const { return text_; }

 private:
  std::string_view text_;
};

template <typename Number>
std::optional<Number> numberOf(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  Number n{};
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), n);
  // The number must fill the whole text: "12x" stops at the x and is refused.
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return n;
}

std::optional<bool> choiceOf(std::optional<std::string_view> text, std::string_view yes,
                             std::string_view no) {
  // A missing line equals neither word, so it falls through to nullopt.
  if (text == yes) return true;
  if (text == no) return false;
  return std::nullopt;
}

// The highest values a state may hold; an enumerator placed after these would be saved but refused
// on loading.
constexpr int kLastAction = static_cast<int>(KeyAction::KeyHelp);
constexpr int kLastButton = static_cast<int>(PadButton::Back);

// Seven fixed numbers, then a pair for each held entry: source 11 with action 2 adds " 11:2". A
// stick without a direction is written as -1.
std::string padText(const RetroPad::Memory& memory) {
  const Gamepad::Memory& pad = memory.pad;
  std::string text = std::to_string(memory.last.buttons) + " " + std::to_string(memory.last.x) +
                     " " + std::to_string(memory.last.y) + " " + (pad.startHeld ? "1" : "0") + " " +
                     (pad.backHeld ? "1" : "0") + " " +
                     std::to_string(pad.stick ? static_cast<int>(*pad.stick) : -1) + " " +
                     std::to_string(pad.repeatAt);
  for (const auto& [source, action] : pad.held) {
    text += " " + std::to_string(source) + ":" + std::to_string(static_cast<int>(action));
  }
  return text;
}

// The next word of a line, up to a blank or `stop`.
std::string_view word(std::string_view& text, char stop = ' ') {
  // npos is the largest value, so min picks whichever mark is found. With ':' as the stop, "11:2
  // 12:3" gives "11" and leaves "2 12:3"; with neither mark the whole text is taken.
  const std::size_t end = std::min(text.find(' '), text.find(stop));
  const std::string_view first = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return first;
}

template <typename Number>
std::optional<Number> within(std::string_view text, Number low, Number high) {
  const auto n = numberOf<Number>(text);
  if (!n || *n < low || *n > high) return std::nullopt;
  return n;
}

// Each word() call uses up its word, so these reads must keep the order padText writes. A line
// that ends early yields empty words, which numberOf refuses.
std::optional<RetroPad::Memory> padOf(std::optional<std::string_view> line) {
  if (!line) return std::nullopt;
  std::string_view text = *line;
  RetroPad::Memory memory;
  const auto buttons = numberOf<std::uint32_t>(word(text));
  const auto x = within(word(text), -32768, 32767);
  const auto y = within(word(text), -32768, 32767);
  const auto start = within(word(text), 0, 1);
  const auto back = within(word(text), 0, 1);
  const auto stick = within(word(text), -1, kLastAction);
  const auto repeatAt = numberOf<std::int64_t>(word(text));
  if (!buttons || !x || !y || !start || !back || !stick || !repeatAt) return std::nullopt;
  memory.last = {*buttons, *x, *y};
  memory.pad.startHeld = *start == 1;
  memory.pad.backHeld = *back == 1;
  if (*stick >= 0) memory.pad.stick = static_cast<KeyAction>(*stick);
  memory.pad.repeatAt = *repeatAt;
  while (!text.empty()) {
    const auto source = within(word(text, ':'), -1, kLastButton);
    const auto action = within(word(text), 0, kLastAction);
    // The size is tested before the entry is added, so 16 held entries load and a 17th refuses the
    // state.
    if (!source || !action || memory.pad.held.size() >= 16) return std::nullopt;
    memory.pad.held.emplace_back(*source, static_cast<KeyAction>(*action));
  }
  return memory;
}

}  // namespace

std::string stateText(const SavedGame& game) {
  return std::string(kFirstLine) + "\nframe " + std::to_string(game.frame) + "\nseed " +
         std::to_string(game.seed) + "\nstart " + std::to_string(game.startCentis) + "\nkeys " +
         (game.classicKeys ? "classic" : "modern") + "\npace " + number(game.pace) + "\nfilter " +
         (game.speakerFilter ? "on" : "off") + "\npaused " + (game.paused ? "yes" : "no") +
         "\npad " + padText(game.pad) + "\n\n" + game.replay;
}

std::variant<SavedGame, std::string> readState(std::string_view bytes) {
  // The zero bytes after the text are the declared size's.
  bytes = bytes.substr(0, bytes.find('\0'));
  Lines lines(bytes);
  if (lines.next() != kFirstLine) return std::string("not a saved state of this core");
  SavedGame game;
  // Each value() uses up one line, so these calls must stay in the order of the text; a missing
  // line makes the later ones fail too.
  const auto frame = numberOf<std::int64_t>(lines.value("frame"));
  const auto seed = numberOf<std::uint32_t>(lines.value("seed"));
  const auto start = numberOf<std::int64_t>(lines.value("start"));
  const auto keys = choiceOf(lines.value("keys"), "classic", "modern");
  const auto pace = numberOf<double>(lines.value("pace"));
  const auto filter = choiceOf(lines.value("filter"), "on", "off");
  const auto paused = choiceOf(lines.value("paused"), "yes", "no");
  const auto pad = padOf(lines.value("pad"));
  // from_chars also reads "inf" and "nan", and nan would pass both range tests, hence isfinite.
  // The empty line is read last, which leaves the cursor at the start of the script for rest().
  if (!frame || *frame < 0 || *frame > kLongestReplay || !seed || !start || *start < 0 ||
      *start >= kDayCentis || !keys || !pace || !std::isfinite(*pace) || *pace < 0.01 ||
      *pace > 100 || !filter || !paused || !pad || lines.next() != "") {
    return std::string("the saved state is damaged");
  }
  game.frame = *frame;
  game.seed = *seed;
  game.startCentis = *start;
  game.classicKeys = *keys;
  game.pace = *pace;
  game.speakerFilter = *filter;
  game.paused = *paused;
  game.pad = *pad;
  game.replay = std::string(lines.rest());
  return game;
}

}  // namespace hoplark
