/*
 * Turns the text of a key script into events and back, and a single key into a KeyPress.
 * parseKeyScript cuts the text into lines and gives each to a fresh LineReader, which splits it
 * into tokens, takes an optional time off the front and adds events or header values to the one
 * shared KeyScript. The first fault throws KeyScriptError, so no half-read script is returned.
 * KeyScriptWriter goes the other way and builds lines from the same words. keyPressFor stands
 * apart: it needs only a key and the shift state.
 */
#include "platform/key_script.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/message_text.h"

namespace hoplark {

namespace {

constexpr std::size_t kMaxQuotedKeys = Keyboard::kBufferKeys;
// Times must stay below this: parseSeconds refuses 1000000000 and takes 999999999.5.
constexpr double kMaxSeconds = 1e9;

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Changes A to Z only and asks no locale; bytes above 0x7f pass through as they are.
char lowerCase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameWord(std::string_view a, std::string_view b) {
  // Equal lengths keep b[i] in range, and keep "num" from passing for "numlock".
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerCase(a[i]) != lowerCase(b[i])) return false;
  }
  return true;
}

// A character a script may name by itself: anything printable but the blank.
bool isPlainCharacter(char c) {
  // Where char is signed, bytes from 0x80 up are negative and would fail the test against 0x20; as
  // unsigned values they count as printable.
  const auto code = static_cast<unsigned char>(c);
  return code > 0x20 && code != 0x7f;
}

// --- Key names ---------------------------------------------------------------------------------

struct NamedKey {
  std::string_view name;
  ScriptKey::Kind kind;
};

// Used in both directions: keyNamed finds a name here whatever its case, and keyWord writes the
// spelling given here.
constexpr NamedKey kNamedKeys[] = {
    {"Esc", ScriptKey::Kind::Esc},
    {"Enter", ScriptKey::Kind::Enter},
    {"Backspace", ScriptKey::Kind::Backspace},
    {"Tab", ScriptKey::Kind::Tab},
    {"Space", ScriptKey::Kind::Space},
    {"Up", ScriptKey::Kind::Up},
    {"Down", ScriptKey::Kind::Down},
    {"Left", ScriptKey::Kind::Left},
    {"Right", ScriptKey::Kind::Right},
    {"Home", ScriptKey::Kind::Home},
    {"End", ScriptKey::Kind::End},
    {"PgUp", ScriptKey::Kind::PgUp},
    {"PgDn", ScriptKey::Kind::PgDn},
};

// "KP0".."KP9" or "F1".."F12": the number after the prefix, or -1.
int numberAfter(std::string_view word, std::string_view prefix, int lowest, int highest) {
  // The word must be longer than the prefix, so "KP" alone is no keypad key and digits is never
  // empty below.
  if (word.size() <= prefix.size() || !sameWord(word.substr(0, prefix.size()), prefix)) return -1;
  const std::string_view digits = word.substr(prefix.size());
  // At most two digits and no leading zero: "F1" passes, "F01" and "F123" do not. The limit also
  // keeps n from overflowing.
  if (digits.size() > 2 || (digits.size() == 2 && digits[0] == '0')) return -1;
  int n = 0;
  for (char c : digits) {
    if (!isDigit(c)) return -1;
    n = n * 10 + (c - '0');
  }
  return n >= lowest && n <= highest ? n : -1;
}

// Single characters are tried first, so "F" is the letter and "5" the digit, while "F5" and "KP5"
// get as far as numberAfter. A character keeps its case, unlike a name: "a" and "A" are two keys,
// "esc" and "ESC" the same one.
std::optional<ScriptKey> keyNamed(std::string_view word) {
  if (word.size() == 1 && isPlainCharacter(word[0])) {
    return ScriptKey{ScriptKey::Kind::Char, word[0], 0};
  }
  for (const NamedKey& named : kNamedKeys) {
    if (sameWord(word, named.name)) return ScriptKey{named.kind, 0, 0};
  }
  if (const int n = numberAfter(word, "KP", 0, 9); n >= 0) {
    return ScriptKey{ScriptKey::Kind::Keypad, 0, n};
  }
  if (const int n = numberAfter(word, "F", 1, 12); n >= 0) {
    return ScriptKey{ScriptKey::Kind::F, 0, n};
  }
  return std::nullopt;
}

// --- Scan codes --------------------------------------------------------------------------------

// The character keys of the PC keyboard, row by row: each row's scan codes run on from `first`.
struct KeyRow {
  std::string_view plain, shifted;
  std::uint8_t first;
};

// The two texts of a row must line up position by position, since scanCodeOf adds the index found
// in either to the row's first code. '?' is at index 10 of the last row, so it gives 0x2b + 10 =
// 0x35, as '/' does.
constexpr KeyRow kKeyRows[] = {
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1e},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2b},
};

constexpr std::uint8_t kScanEsc = 0x01, kScanBackspace = 0x0e, kScanTab = 0x0f, kScanEnter = 0x1c,
                       kScanSpace = 0x39, kScanF1 = 0x3b, kScanF11 = 0x85;

// Keypad scan codes for KP0..KP9.
constexpr std::uint8_t kKeypadScan[10] = {0x52, 0x4f, 0x50, 0x51, 0x4b,
                                          0x4c, 0x4d, 0x47, 0x48, 0x49};

// The grey cursor and navigation keys give the texts of the keypad keys in their places with
// NumLock off, whatever NumLock says: the keypad digit of that place, or -1 for another key.
int keypadPlace(ScriptKey::Kind kind) {
  using Kind = ScriptKey::Kind;
  constexpr std::pair<Kind, int> kPlaces[] = {
      {Kind::Up, 8},   {Kind::Down, 2}, {Kind::Left, 4}, {Kind::Right, 6},
      {Kind::Home, 7}, {Kind::End, 1},  {Kind::PgUp, 9}, {Kind::PgDn, 3},
  };
  for (const auto& [named, place] : kPlaces) {
    if (named == kind) return place;
  }
  return -1;
}

// Both characters of a key share a code: 'q' and 'Q' give 0x10. The blank and four control
// characters are on no row and have their own cases; a character found nowhere gives 0.
std::uint8_t scanCodeOf(char c) {
  for (const KeyRow& row : kKeyRows) {
    std::size_t at = row.plain.find(c);
    if (at == std::string_view::npos) at = row.shifted.find(c);
    if (at != std::string_view::npos) return static_cast<std::uint8_t>(row.first + at);
  }
  switch (c) {
    case ' ':
      return kScanSpace;
    case '\r':
      return kScanEnter;
    case '\b':
      return kScanBackspace;
    case '\t':
      return kScanTab;
    case '\x1b':
      return kScanEsc;
    default:
      return 0;
  }
}

KeyPress extendedKey(std::uint8_t scan, const ShiftState& state) {
  // The text is two characters, a zero and the scan code. It is built from a list because a zero
  // in a plain literal would end the text.
  return KeyPress{std::string{'\0', static_cast<char>(scan)}, scan, state};
}

// --- Reading a script --------------------------------------------------------------------------

struct Token {
  std::string text;
  // Quotes change the meaning: shift is a command, while "shift" in quotes types five keys.
  bool quoted = false;
};

// Reads one line and is then done with: a new reader starts with no tokens and the default time,
// so no line inherits a time from the one before. It holds references to the name and the script,
// which must outlive it.
class LineReader {
 public:
  LineReader(const std::string& name, int line, KeyScript& script)
      : name_(name), line_(line), script_(script) {}

  void read(std::string_view text) {
    tokenize(text);
    // A blank line or one with only a comment leaves no tokens, and readWhen looks at tokens_[0]
    // unchecked, so reading has to stop here.
    if (tokens_.empty()) return;
    std::size_t next = readWhen();
    // Reached with a lone time word such as "@5" or "idle". Past this test, readWhat can count on
    // a token at next.
    if (next == tokens_.size()) fail("nothing to do after '" + tokens_[0].text + "'");
    readWhat(next);
  }

 private:
  [[noreturn]] void fail(const std::string& message) const {
    // The line's words may hold anything: the message shows them escaped and cut short.
    throw KeyScriptError(shownText(name_ + ":" + std::to_string(line_) + ": " + message));
  }

  // Splits a line into words and quoted texts (a doubled quote stands for one); a '#' that
  // begins a word starts a comment.
  void tokenize(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
      if (isBlank(text[i])) {
        ++i;
        continue;
      }
      // Tested only where a word begins: in a#b the mark is part of the word. The # key by itself
      // therefore has to be written in quotes.
      if (text[i] == '#') return;
      Token token;
      if (text[i] == '"') {
        token.quoted = true;
        for (++i;; ++i) {
          if (i == text.size()) fail("a quoted text without its closing quote");
          if (text[i] != '"') {
            token.text += text[i];
          } else if (i + 1 < text.size() && text[i + 1] == '"') {
            // Adds one quote and steps over the first of the pair; the loop's own step passes the
            // second, so "a""b" gives a"b.
            token.text += text[i++];
          } else {
            break;
          }
        }
        ++i;
        // Without this check "a"b would pass as two tokens with nothing between them.
        if (i < text.size() && !isBlank(text[i])) fail("a blank must follow the closing quote");
      } else {
        while (i < text.size() && !isBlank(text[i])) token.text += text[i++];
      }
      tokens_.push_back(std::move(token));
    }
  }

  // Reads the time word if the line begins with one; returns the index of the first word after.
  std::size_t readWhen() {
    const Token& first = tokens_[0];
    // A quoted text is something to type, even if it reads "idle" or "@5".
    if (first.quoted) return 0;
    if (sameWord(first.text, "idle")) {
      when_ = When::Idle;
      timed_ = true;
      return 1;
    }
    // "@" or "+" alone is the key of that character, so a time word needs at least one character
    // more.
    if (first.text.size() < 2 || (first.text[0] != '@' && first.text[0] != '+')) return 0;
    const std::optional<double> seconds = parseSeconds(std::string_view(first.text).substr(1));
    if (!seconds) fail("bad time '" + first.text + "'");
    when_ = first.text[0] == '@' ? When::At : When::After;
    seconds_ = *seconds;
    timed_ = true;
    return 1;
  }

  // Checks the form before calling from_chars, which would also take "1e5", "inf" or "-1". A digit
  // is needed on at least one side of the point: "5", "5." and ".5" pass, "." does not.
  static std::optional<double> parseSeconds(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isDigit(text[i])) ++i;
    std::size_t digits = i;
    if (i < text.size() && text[i] == '.') {
      ++i;
      while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0 || i != text.size()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value >= kMaxSeconds) {
      return std::nullopt;
    }
    return value;
  }

  // Tries the quoted text, then the command words, then the key names. A command word with a wrong
  // argument fails at once and is not tried as a key. Each branch makes sure that no token is left
  // over.
  void readWhat(std::size_t at) {
    const Token& head = tokens_[at];
    if (head.quoted) {
      expectEnd(at + 1);
      typeText(head.text);
      return;
    }
    const std::string& word = head.text;
    if (sameWord(word, "numlock")) return setLock(at, Lock::Num);
    if (sameWord(word, "capslock")) return setLock(at, Lock::Caps);
    if (sameWord(word, "scrolllock")) return setLock(at, Lock::Scroll);
    if (sameWord(word, "shift")) return setModifier(at, Modifier::Shift);
    if (sameWord(word, "ctrl")) return setModifier(at, Modifier::Ctrl);
    if (sameWord(word, "alt")) return setModifier(at, Modifier::Alt);
    if (sameWord(word, "screenshot")) return dump(at, ScriptEvent::Kind::Screenshot);
    if (sameWord(word, "text")) return dump(at, ScriptEvent::Kind::Text);
    if (sameWord(word, "quit")) {
      expectEnd(at + 1);
      return add(event(ScriptEvent::Kind::Quit));
    }
    if (sameWord(word, "seed")) return readSeed(at);
    if (sameWord(word, "start")) return readStart(at);
    if (sameWord(word, "keys")) return readKeys(at);
    const std::optional<ScriptKey> key = keyNamed(word);
    if (!key) fail("unknown key '" + word + "'");
    expectEnd(at + 1);
    ScriptEvent e = event(ScriptEvent::Kind::Key);
    e.key = *key;
    add(e);
  }

  void expectEnd(std::size_t at) const {
    if (at < tokens_.size()) fail("unexpected '" + tokens_[at].text + "'");
  }

  // The one word after a command, which must be one of two: true for the first.
  bool choice(std::size_t at, std::string_view first, std::string_view second) const {
    // The word must stand bare: a quoted "on" is refused like a missing one.
    const bool present = at + 1 < tokens_.size() && !tokens_[at + 1].quoted;
    const bool isFirst = present && sameWord(tokens_[at + 1].text, first);
    if (!isFirst && !(present && sameWord(tokens_[at + 1].text, second))) {
      fail("'" + tokens_[at].text + "' takes '" + std::string(first) + "' or '" +
           std::string(second) + "'");
    }
    expectEnd(at + 2);
    return isFirst;
  }

  // The one argument after a command.
  const std::string& argument(std::size_t at, const std::string& what) const {
    // Unlike in choice, quotes are accepted here, which is how a file name with blanks is given.
    // An empty pair of quotes counts as no argument.
    if (at + 1 >= tokens_.size() || tokens_[at + 1].text.empty()) {
      fail("'" + tokens_[at].text + "' takes " + what);
    }
    expectEnd(at + 2);
    // The reference points into tokens_, which nothing changes once tokenize is done.
    return tokens_[at + 1].text;
  }

  // Stamps the line's time and number on a new event; callers fill in what their kind needs.
  ScriptEvent event(ScriptEvent::Kind kind) const {
    ScriptEvent e;
    e.when = when_;
    e.seconds = seconds_;
    e.kind = kind;
    e.line = line_;
    return e;
  }

  void add(const ScriptEvent& e) { script_.events.push_back(e); }

  // Each character becomes one key; those after the first follow at once.
  void typeText(const std::string& text) {
    if (text.empty()) fail("an empty quoted text types nothing");
    for (char c : text) {
      if (c != ' ' && !isPlainCharacter(c)) fail("a quoted text holds printable characters only");
    }
    if (text.size() > kMaxQuotedKeys) {
      fail("a quoted text types at most " + std::to_string(kMaxQuotedKeys) +
           " keys, the size of the type-ahead buffer");
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
      ScriptEvent e = event(ScriptEvent::Kind::Key);
      // Only the first key keeps the line's time: @5 "ab" gives a at 5 seconds, then b with
      // When::After and 0 seconds.
      if (i > 0) {
        e.when = When::After;
        e.seconds = 0;
      }
      // isPlainCharacter leaves the blank out, so it goes in as the Space key, just as the word
      // Space would.
      e.key = text[i] == ' ' ? ScriptKey{ScriptKey::Kind::Space, 0, 0}
                             : ScriptKey{ScriptKey::Kind::Char, text[i], 0};
      add(e);
    }
  }

  void setLock(std::size_t at, Lock lock) {
    ScriptEvent e = event(ScriptEvent::Kind::SetLock);
    e.lock = lock;
    e.on = choice(at, "on", "off");
    add(e);
  }

  void setModifier(std::size_t at, Modifier modifier) {
    ScriptEvent e = event(ScriptEvent::Kind::SetModifier);
    e.modifier = modifier;
    e.on = choice(at, "down", "up");
    add(e);
  }

  // Only notes the path in the event; no file is opened or checked while the script is read.
  void dump(std::size_t at, ScriptEvent::Kind kind) {
    ScriptEvent e = event(kind);
    e.path = argument(at, "a file name");
    add(e);
  }

  // The header lines set values of the whole script and make no event, so a time has no meaning
  // there. Even "+0 seed 7" is refused, since timed_ tells that a time was written, whatever its
  // value.
  void header(std::size_t at, bool alreadySet) const {
    if (timed_) fail("'" + tokens_[at].text + "' takes no time");
    if (alreadySet) fail("a second '" + tokens_[at].text + "' line");
  }

  void readSeed(std::size_t at) {
    header(at, script_.seed.has_value());
    const std::string& text = argument(at, "a number from 0 to 4294967295");
    std::uint32_t seed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    // A value too large for 32 bits sets error, so 4294967296 is refused, as is "-1"; the test of
    // end catches trailing text, as in "7x".
    if (error != std::errc() || end != text.data() + text.size()) {
      fail("bad seed '" + text + "': a number from 0 to 4294967295");
    }
    script_.seed = seed;
  }

  void readStart(std::size_t at) {
    header(at, script_.startCentis.has_value());
    const std::string& text = argument(at, "a time of day HH:MM:SS.cc");
    const std::optional<std::int64_t> centis = parseTimeOfDay(text);
    if (!centis) fail("bad time of day '" + text + "': HH:MM:SS or HH:MM:SS.cc");
    script_.startCentis = centis;
  }

  void readKeys(std::size_t at) {
    header(at, script_.classicKeys.has_value());
    script_.classicKeys = choice(at, "classic", "modern");
  }

  const std::string& name_;
  int line_;
  KeyScript& script_;
  std::vector<Token> tokens_;
  When when_ = When::After;  // a line without a time follows the one before at once
  double seconds_ = 0;
  bool timed_ = false;
};

// --- Writing a script --------------------------------------------------------------------------

// A word as the reader reads it back: in quotes when it would not stand alone, and when it holds
// a carriage return, which the reader drops at the end of a line.
std::string scriptWord(const std::string& text) {
  bool plain = !text.empty() && text[0] != '#' && text[0] != '"';
  for (char c : text) plain = plain && !isBlank(c) && c != '\r';
  if (plain) return text;
  std::string quoted = "\"";
  // Doubles each quote, which tokenize undoes: say "hi" becomes "say ""hi""".
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string keyWord(const ScriptKey& key) {
  switch (key.kind) {
    case ScriptKey::Kind::Char:
      switch (key.ch) {
        case ' ':
          return "Space";
        case '\r':
          return "Enter";
        case '\b':
          return "Backspace";
        case '\t':
          return "Tab";
        case '\x1b':
          return "Esc";
        case '#':
        case '"':
          // Neither can begin a bare word: one would start a comment, the other a quoted text. In
          // quotes each reads back as a text of one character.
          return scriptWord(std::string(1, key.ch));
        default:
          if (!isPlainCharacter(key.ch)) {
            // keyNamed would refuse such a character, so the caller gets an exception instead of a
            // line that cannot be read back.
            throw std::invalid_argument("no key of a script types the code " +
                                        std::to_string(static_cast<unsigned char>(key.ch)));
          }
          return std::string(1, key.ch);
      }
    case ScriptKey::Kind::Keypad:
      return "KP" + std::to_string(key.n);
    case ScriptKey::Kind::F:
      return "F" + std::to_string(key.n);
    default:
      break;
  }
  for (const NamedKey& named : kNamedKeys) {
    if (named.kind == key.kind) return std::string(named.name);
  }
  return "?";
}

// Leaves out the event's time, which KeyScriptWriter::add puts in front.
std::string eventWords(const ScriptEvent& event) {
  switch (event.kind) {
    case ScriptEvent::Kind::Key:
      return keyWord(event.key);
    case ScriptEvent::Kind::SetLock: {
      const char* lock = event.lock == Lock::Num    ? "numlock"
                         : event.lock == Lock::Caps ? "capslock"
                                                    : "scrolllock";
      return std::string(lock) + (event.on ? " on" : " off");
    }
    case ScriptEvent::Kind::SetModifier: {
      const char* modifier = event.modifier == Modifier::Shift  ? "shift"
                             : event.modifier == Modifier::Ctrl ? "ctrl"
                                                                : "alt";
      return std::string(modifier) + (event.on ? " down" : " up");
    }
    case ScriptEvent::Kind::Screenshot:
      return "screenshot " + scriptWord(event.path);
    case ScriptEvent::Kind::Text:
      return "text " + scriptWord(event.path);
    case ScriptEvent::Kind::Quit:
      break;
  }
  return "quit";
}

// Meant for 0 to 99: 7 gives "07". Hundreds would be dropped, and a negative number would not give
// digits.
std::string twoDigits(std::int64_t n) {
  return std::string{static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

}  // namespace

KeyScript parseKeyScript(const std::string& text, const std::string& name) {
  KeyScript script;
  std::string_view rest = text;
  if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);  // a byte-order mark
  // Ends when nothing is left, so a last line without a line feed is still read, and a line feed
  // at the very end adds no empty line.
  for (int line = 1; !rest.empty(); ++line) {
    const std::size_t end = rest.find('\n');
    std::string_view content = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (content.ends_with('\r')) content.remove_suffix(1);
    LineReader(name, line, script).read(content);
  }
  return script;
}

KeyScript loadKeyScript(const std::string& path) {
  const auto cannotRead = [&](const std::string& why) {
    return KeyScriptError(shownText(path) + ": cannot read the key script: " + why);
  };
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw cannotRead(std::generic_category().message(errno));
  // Read in pieces up to one byte past the limit, so that an endless input (a device, a pipe
  // that never ends) is refused once it is too long for a script.
  std::string text;
  char buffer[4096];
  std::size_t n = 0;
  // The size is tested before each read, so text passes the limit by one piece of 4096 bytes at
  // most, and a script of exactly the limit is accepted.
  while (text.size() <= kLargestKeyScript && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    text.append(buffer, n);
  }
  const bool failed = std::ferror(file) != 0;
  // Saved before fclose, which may set errno itself.
  const int error = errno;
  std::fclose(file);
  if (failed) throw cannotRead(std::generic_category().message(error));
  if (text.size() > kLargestKeyScript) {
    throw cannotRead("longer than " + std::to_string(kLargestKeyScript >> 20) +
                     " MiB, too long for a key script");
  }
  return parseKeyScript(text, path);
}

// Returns nothing for a key that gives no press: a number out of range, or KP5 with NumLock off.
// The shift state is passed on but not applied to characters: 'a' with Shift held still gives "a".
std::optional<KeyPress> keyPressFor(const ScriptKey& key, const ShiftState& state) {
  using Kind = ScriptKey::Kind;
  // Up is place 8, so it gets scan code 0x48 and the text KP8 gives with NumLock off.
  if (const int place = keypadPlace(key.kind); place >= 0) {
    return extendedKey(kKeypadScan[place], state);
  }
  switch (key.kind) {
    case Kind::Char:
      return KeyPress{std::string(1, key.ch), scanCodeOf(key.ch), state};
    case Kind::Esc:
      return KeyPress{"\x1b", kScanEsc, state};
    case Kind::Enter:
      return KeyPress{"\r", kScanEnter, state};
    case Kind::Backspace:
      return KeyPress{"\b", kScanBackspace, state};
    case Kind::Tab:
      return KeyPress{"\t", kScanTab, state};
    case Kind::Space:
      return KeyPress{" ", kScanSpace, state};
    case Kind::Keypad: {
      // A ScriptKey need not come from keyNamed, so the number is checked before it indexes
      // kKeypadScan.
      if (key.n < 0 || key.n > 9) return std::nullopt;
      const std::uint8_t scan = kKeypadScan[key.n];
      if (state.numLock)
        return KeyPress{std::string(1, static_cast<char>('0' + key.n)), scan, state};
      if (key.n == 5) return std::nullopt;
      return extendedKey(scan, state);
    }
    case Kind::F:
      if (key.n < 1 || key.n > 12) return std::nullopt;
      // Two separate runs of codes: F10 is 0x3b + 9 = 0x44, while F11 starts again at 0x85 and F12
      // is 0x86.
      return extendedKey(
          static_cast<std::uint8_t>(key.n <= 10 ? kScanF1 + key.n - 1 : kScanF11 + key.n - 11),
          state);
    default:
      break;
  }
  return std::nullopt;
}

std::optional<std::int64_t> parseTimeOfDay(const std::string& text) {
  const bool withCentis = text.size() == 11 && text[8] == '.';
  // The length is tested first, which keeps the fixed positions read here and by field inside the
  // text.
  if ((text.size() != 8 && !withCentis) || text[2] != ':' || text[5] != ':') return std::nullopt;
  // Anything but two digits gives -1, which the range test refuses. The hundredths need no upper
  // limit there, as two digits end at 99.
  auto field = [&text](std::size_t at) -> int {
    if (!isDigit(text[at]) || !isDigit(text[at + 1])) return -1;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
  };
  const int hours = field(0), minutes = field(3), seconds = field(6);
  const int centis = withCentis ? field(9) : 0;
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59 ||
      centis < 0) {
    return std::nullopt;
  }
  // "01:02:03.04" is 3723 seconds, which gives 372304 hundredths.
  return ((hours * 60 + minutes) * 60 + seconds) * std::int64_t{100} + centis;
}

KeyScriptWriter::KeyScriptWriter(std::uint32_t seed, std::int64_t startCentis,
                                 std::optional<bool> classicKeys) {
  const std::int64_t day = 24 * 60 * 60 * 100;
  // The remainder of a negative number is negative, so a day is added and the remainder taken
  // again: -1 becomes 8639999, written as 23:59:59.99. A start past the end of the day wraps to
  // the next one.
  const std::int64_t centis = (startCentis % day + day) % day;
  const std::int64_t seconds = centis / 100;
  text_ = "# A recorded game: play it again with --input.\nseed " + std::to_string(seed) +
          "\nstart " + twoDigits(seconds / 3600) + ":" + twoDigits(seconds / 60 % 60) + ":" +
          twoDigits(seconds % 60) + "." + twoDigits(centis % 100) + "\n";
  // Without a layout no keys line is written, and a script read back from this text has none set
  // either.
  if (classicKeys) text_ += *classicKeys ? "keys classic\n" : "keys modern\n";
}

// Writes each event with an @ time, whatever its own when and seconds say. The fraction is filled
// up to six digits: 1500 microseconds must become @0.001500, as without the zeros it would read as
// 0.15 seconds.
void KeyScriptWriter::add(std::int64_t modelMicros, const ScriptEvent& event) {
  // A negative time counts as 0; its remainder would put a minus sign into the fraction.
  const std::int64_t micros = std::max<std::int64_t>(0, modelMicros);
  std::string fraction = std::to_string(micros % 1000000);
  fraction.insert(0, 6 - fraction.size(), '0');
  text_ += "@" + std::to_string(micros / 1000000) + "." + fraction + " " + eventWords(event) + "\n";
}

std::string KeyScriptWriter::text() const {
  return text_;
}

}  // namespace hoplark
