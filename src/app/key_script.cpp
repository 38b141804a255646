/*
 * Loads key scripts and turns their lines into events. Each line gets its own LineReader, which
 * splits it into tokens, takes an optional time from the front and reads the rest as a key, a
 * typed text, a command or a header line. The text is read twice: parseKeyScript checks each line
 * and fills the header but drops the events, then ScriptEvents reads the same text again, a line
 * at a time, as the events are consumed. Both passes count lines alike, so messages and events
 * carry the same numbers. Bad input ends in a KeyScriptError.
 */
#include "app/key_script.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "app/time_of_day.h"

#include "app/message_text.h"
#include "app/utf8_path.h"
#include "platform/open_file.h"

namespace hoplark {

namespace {

constexpr std::size_t kMaxQuotedKeys = Keyboard::kBufferKeys;
// An exclusive bound: 1e9 seconds itself is refused.
constexpr double kMaxSeconds = 1e9;

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// `quoted` keeps a typed text apart from a command of the same letters: `"quit"` types four keys,
// `quit` ends the script. Only a quoted token can be empty.
struct Token {
  std::string text;
  bool quoted = false;
};

// One line of a script, read into its events; its header lines into `header`, or passed over
// when that is null (a script played, whose header was taken when it was loaded).
class LineReader {
 public:
  // Keeps references to the name and the event list, so both must outlive the reader. A reader
  // serves one line: its tokens and time are not reset between calls to read.
  LineReader(const std::string& name, int line, std::vector<ScriptEvent>& events, KeyScript* header)
      : name_(name), line_(line), events_(events), header_(header) {}

  void read(std::string_view text) {
    tokenize(text);
    if (tokens_.empty()) return;
    std::size_t next = readWhen();
    // Catches a line that holds only a time, such as "+2" or "+2 # wait", whose comment tokenize
    // has already dropped.
    if (next == tokens_.size()) fail("nothing to do after '" + tokens_[0].text + "'");
    readWhat(next);
  }

 private:
  // Does not return, and the callers rely on it: they use a value right after `if (!value)
  // fail(...)` without another check.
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
      // Reached only at the start of a word, so `a#b` is one word and a '#' between quotes is
      // plain text.
      if (text[i] == '#') return;
      Token token;
      if (text[i] == '"') {
        token.quoted = true;
        // Reading `"a""b"`: at the second quote another follows, so one is kept and both are
        // passed, giving a"b; the last quote has none after it and ends the text. The end of the
        // line is tested first in each round, so an unclosed quote fails instead of reading past
        // the line.
        for (++i;; ++i) {
          if (i == text.size()) fail("a quoted text without its closing quote");
          if (text[i] != '"') {
            token.text += text[i];
          } else if (i + 1 < text.size() && text[i + 1] == '"') {
            token.text += text[i++];
          } else {
            break;
          }
        }
        ++i;
        if (i < text.size() && !isBlank(text[i])) fail("a blank must follow the closing quote");
      } else {
        while (i < text.size() && !isBlank(text[i])) token.text += text[i++];
      }
      tokens_.push_back(std::move(token));
    }
  }

  // Reads the time word if the line begins with one; returns the index of the first word after.
  std::size_t readWhen() {
    // The word is a time only if unquoted. A lone "+" or "@" is too short for one and is left to
    // be read as a key, while "+5" is taken as a time and "+x" is an error, not a key. Returning 0
    // leaves the defaults: zero seconds after the event before.
    const Token& first = tokens_[0];
    if (first.quoted) return 0;
    if (sameWord(first.text, "idle")) {
      when_ = When::Idle;
      timed_ = true;
      return 1;
    }
    if (first.text.size() < 2 || (first.text[0] != '@' && first.text[0] != '+')) return 0;
    const std::optional<double> seconds = parseSeconds(std::string_view(first.text).substr(1));
    if (!seconds) fail("bad time '" + first.text + "'");
    when_ = first.text[0] == '@' ? When::At : When::After;
    seconds_ = *seconds;
    timed_ = true;
    return 1;
  }

  // The characters are checked by hand because from_chars alone would also take "1e5", "inf" or
  // "-1". Digits with at most one point pass, and at least one digit is needed: "5." and ".5" get
  // through, "." does not.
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
    // With no header to fill, a header line gives no event and its arguments are not looked at
    // again; parseKeyScript checked them when the script was loaded. The same goes for the three
    // words below.
    if (sameWord(word, "seed")) return header_ ? readSeed(at, *header_) : void();
    if (sameWord(word, "start")) return header_ ? readStart(at, *header_) : void();
    if (sameWord(word, "keys")) return header_ ? readKeys(at, *header_) : void();
    if (sameWord(word, "level")) return header_ ? readLevel(at, *header_) : void();
    // Comes after the command words, so a word that is both would be read as the command.
    const std::optional<PcKey> key = pcKeyNamed(word);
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
    // A quoted word does not count as a choice: `numlock "on"` is refused just as a missing word
    // is.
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
    // Unlike choice, this takes a quoted token, which is how a file name with blanks is written:
    // `screenshot "my shot.png"`. An empty one is refused. The reference returned points into
    // tokens_ and lives as long as the reader.
    if (at + 1 >= tokens_.size() || tokens_[at + 1].text.empty()) {
      fail("'" + tokens_[at].text + "' takes " + what);
    }
    expectEnd(at + 2);
    return tokens_[at + 1].text;
  }

  ScriptEvent event(ScriptEvent::Kind kind) const {
    ScriptEvent e;
    e.when = when_;
    e.seconds = seconds_;
    e.kind = kind;
    e.line = line_;
    return e;
  }

  void add(const ScriptEvent& e) { events_.push_back(e); }

  // Each character becomes one key; those after the first follow at once.
  void typeText(const std::string& text) {
    if (text.empty()) fail("an empty quoted text types nothing");
    for (char c : text) {
      if (c != ' ' && !namesItsOwnKey(c)) fail("a quoted text holds printable characters only");
    }
    if (text.size() > kMaxQuotedKeys) {
      fail("a quoted text types at most " + std::to_string(kMaxQuotedKeys) +
           " keys, the size of the type-ahead buffer");
    }
    // Only the first character keeps the line's time. For `@2 "Hi"` the H is due at two seconds
    // and the i zero seconds after it; with `idle`, only the H waits.
    for (std::size_t i = 0; i < text.size(); ++i) {
      ScriptEvent e = event(ScriptEvent::Kind::Key);
      if (i > 0) {
        e.when = When::After;
        e.seconds = 0;
      }
      e.key =
          text[i] == ' ' ? PcKey{PcKey::Kind::Space, 0, 0} : PcKey{PcKey::Kind::Char, text[i], 0};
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

  // Only records the file name as written. Nothing is opened here, and the script's dumpFolder and
  // writesDumps are left for whoever plays the event.
  void dump(std::size_t at, ScriptEvent::Kind kind) {
    ScriptEvent e = event(kind);
    e.path = argument(at, "a file name");
    add(e);
  }

  // To be called before the value is read and stored. It needs timed_ because a line with "+0" has
  // the same when_ and seconds_ as one with no time, yet `+0 seed 5` must be refused. A repeated
  // header line is an error rather than replacing the first value.
  void header(std::size_t at, bool alreadySet) const {
    if (timed_) fail("'" + tokens_[at].text + "' takes no time");
    if (alreadySet) fail("a second '" + tokens_[at].text + "' line");
  }

  void readSeed(std::size_t at, KeyScript& script) {
    header(at, script.seed.has_value());
    const std::string& text = argument(at, "a number from 0 to 4294967295");
    std::uint32_t seed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    // from_chars reports 4294967296 as out of range and takes no sign for an unsigned number; the
    // test of `end` refuses trailing characters, as in "12x".
    if (error != std::errc() || end != text.data() + text.size()) {
      fail("bad seed '" + text + "': a number from 0 to 4294967295");
    }
    script.seed = seed;
  }

  void readStart(std::size_t at, KeyScript& script) {
    header(at, script.startCentis.has_value());
    const std::string& text = argument(at, "a time of day HH:MM:SS.cc");
    const std::optional<std::int64_t> centis = parseTimeOfDay(text);
    if (!centis) fail("bad time of day '" + text + "': HH:MM:SS or HH:MM:SS.cc");
    script.startCentis = centis;
  }

  void readKeys(std::size_t at, KeyScript& script) {
    header(at, script.classicKeys.has_value());
    script.classicKeys = choice(at, "classic", "modern");
  }

  // The level a practice game starts on; the program checks it against the levels it holds.
  void readLevel(std::size_t at, KeyScript& script) {
    header(at, script.practiceLevel.has_value());
    const std::string& text = argument(at, "a level number");
    int level = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
    // "-3" and "0" parse as numbers, so the range test has to turn them away; 1 to 99 pass.
    if (error != std::errc() || end != text.data() + text.size() || level < 1 || level > 99) {
      fail("bad level '" + text + "': a level number from 1");
    }
    script.practiceLevel = level;
  }

  const std::string& name_;
  int line_;
  std::vector<ScriptEvent>& events_;
  KeyScript* header_;
  std::vector<Token> tokens_;
  When when_ = When::After;  // a line without a time follows the one before at once
  double seconds_ = 0;
  bool timed_ = false;
};

// The line of `text` that begins at `offset`, without its line end; `offset` moves past it.
std::string_view nextLine(std::string_view text, std::size_t& offset) {
  // The last line may lack its line end: find then gives npos, which is cut to the text's size.
  // For "a\nb" the offset goes from 0 to 2 to 3. After "a\n" it already equals the size, so the
  // callers' loops see no empty line at the end.
  const std::size_t end = std::min(text.find('\n', offset), text.size());
  std::string_view line = text.substr(offset, end - offset);
  offset = end == text.size() ? end : end + 1;
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

}  // namespace

void ScriptEvents::fill(const KeyScript& script) {
  line_.clear();
  at_ = 0;
  // Blank, comment and header lines give no events and are passed over here, but still count in
  // lineNumber_. If the text runs out first, line_ stays empty, and peek takes that as the end.
  while (line_.empty() && offset_ < script.text.size()) {
    const std::string_view line = nextLine(script.text, offset_);
    LineReader(script.name, ++lineNumber_, line_, nullptr).read(line);
  }
}

// A pointer from peek must not be used after this, since fill may replace the events it points
// into. The script must be the one given to the constructor, because offset_ is a place in its
// text. A line such as `"Hi"` takes two pops before the next line is read.
void ScriptEvents::pop(const KeyScript& script) {
  if (++at_ >= line_.size()) fill(script);
}

void ScriptEvents::end() {
  line_.clear();
  at_ = 0;
  // Larger than any text's size, so a later pop finds nothing more to read.
  offset_ = std::string::npos;
}

std::vector<ScriptEvent> allEvents(const KeyScript& script) {
  std::vector<ScriptEvent> events;
  for (ScriptEvents next(script); const ScriptEvent* event = next.peek(); next.pop(script)) {
    events.push_back(*event);
  }
  return events;
}

KeyScript parseKeyScript(std::string text, const std::string& name) {
  KeyScript script;
  // Left in place, the mark would become part of the first line's first word.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);  // a byte-order mark
  script.text = std::move(text);
  script.name = name;
  std::vector<ScriptEvent> events;
  std::size_t offset = 0;
  for (int line = 1; offset < script.text.size(); ++line) {
    // The events were made only to check the line; clearing them each time keeps memory down to
    // one line's worth. The header fields are what stays in `script`.
    events.clear();
    LineReader(name, line, events, &script).read(nextLine(script.text, offset));
  }
  return script;
}

namespace {

// Opens the script. Opening a FIFO waits until a program opens it to write; a player who named
// one and sees nothing happen is told what the game waits for.
std::FILE* openScript(const std::string& path, const std::function<void(const std::string&)>& say) {
  // The error code keeps status from throwing. A path that does not exist is no FIFO, so it goes
  // on to fopen, and the caller reports why that failed.
  std::error_code error;
  if (!say || std::filesystem::status(path, error).type() != std::filesystem::file_type::fifo) {
    return std::fopen(path.c_str(), "rb");
  }
  std::mutex mutex;
  std::condition_variable changed;
  bool opened = false;
  // A second thread is needed because fopen blocks this one. If 500 ms pass before `opened` is
  // set, `say` is called on that thread with the mutex held. The predicate also covers an open
  // that finishes before the wait begins: the wait then returns at once and nothing is said.
  std::thread watch([&] {
    std::unique_lock lock(mutex);
    if (!changed.wait_for(lock, std::chrono::milliseconds(500), [&] { return opened; })) {
      say(shownText(path) + ": waiting for a program to write the key script into this FIFO");
    }
  });
  std::FILE* file = std::fopen(path.c_str(), "rb");
  {
    const std::lock_guard lock(mutex);
    opened = true;
  }
  changed.notify_one();
  // The thread uses this function's locals by reference, so it must be over before they go.
  watch.join();
  return file;
}

}  // namespace

KeyScript loadKeyScript(const std::string& path,
                        const std::function<void(const std::string&)>& say) {
  // Returns the error instead of throwing it, so that each `throw` stands where control leaves.
  const auto cannotRead = [&](const std::string& why) {
    return KeyScriptError(shownText(path) + ": cannot read the key script: " + why);
  };
  std::FILE* file = openScript(path, say);
  if (!file) throw cannotRead(std::generic_category().message(errno));
  // Read in pieces up to one byte past the limit, so that an endless input (a device, a pipe
  // that never ends) is refused once it is too long for a script.
  std::string text;
  char buffer[4096];
  std::size_t n = 0;
  // With `<=`, a text of exactly 16 MiB gets one more read, which tells a file that ends there,
  // and is accepted, from a longer one. The last piece can take the text up to 4096 bytes past the
  // limit.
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
  return parseKeyScript(std::move(text), path);
}

}  // namespace hoplark
