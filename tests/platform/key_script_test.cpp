// Key scripts: reading, the key texts of script keys, and writing recorded games.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/key_script.h"
#include "support/scratch_folder.h"

namespace hoplark {
namespace {

// Checks how key scripts are read, turned into key presses and written back, mostly through tables
// of input and expected result. Parsed events are flattened by show into short texts, so a table
// row can state a whole event as one string. The writer tests go the other way: they feed events
// to a KeyScriptWriter and, for the most part, parse its text again to compare. Loading is tested
// apart, with real files and a named pipe in a scratch folder. The tests share no data, but the
// last one changes the process's SIGPIPE handling and has to put it back.
const char* whenName(When when) {
  return when == When::At ? "@" : when == When::After ? "+" : "idle ";
}

// One event as a short readable text, so tables can say what they expect.
std::string show(const ScriptEvent& e) {
  std::string out = whenName(e.when);
  // An idle event shows no number, so a time wrongly stored in one would not be seen here. The
  // blank at the end of "idle " does the work of the blank in the format below.
  if (e.when != When::Idle) {
    char seconds[32];
    // %g keeps six significant digits and drops trailing zeros: 12.345678 shows as 12.3457 and 3.0
    // as 3. Tests that care about finer times must compare the seconds themselves.
    std::snprintf(seconds, sizeof seconds, "%g ", e.seconds);
    out += seconds;
  }
  switch (e.kind) {
    case ScriptEvent::Kind::Key:
      // Each branch of this inner switch returns, so a key never falls through into SetLock below.
      switch (e.key.kind) {
        case ScriptKey::Kind::Char:
          return out + "char " + std::string(1, e.key.ch);
        case ScriptKey::Kind::Keypad:
          return out + "keypad " + std::to_string(e.key.n);
        case ScriptKey::Kind::F:
          return out + "F " + std::to_string(e.key.n);
        default:
          // The named keys carry no data of their own, so the number of their kind is enough to
          // tell them apart. keyNumber must build the same text.
          return out + "key " + std::to_string(static_cast<int>(e.key.kind));
      }
    case ScriptEvent::Kind::SetLock:
      // Locks and modifiers show as their enum values, and the tables spell these out as 0, 1 and
      // 2. Reordering either enum changes the expected rows.
      return out + "lock " + std::to_string(static_cast<int>(e.lock)) + (e.on ? " on" : " off");
    case ScriptEvent::Kind::SetModifier:
      return out + "modifier " + std::to_string(static_cast<int>(e.modifier)) +
             (e.on ? " down" : " up");
    case ScriptEvent::Kind::Screenshot:
      return out + "screenshot [" + e.path + "]";
    case ScriptEvent::Kind::Text:
      return out + "text [" + e.path + "]";
    case ScriptEvent::Kind::Quit:
      return out + "quit";
  }
  // Reached when the kind is none of those listed; the "?" then makes the comparison fail visibly.
  return out + "?";
}

std::vector<std::string> shown(const KeyScript& script) {
  std::vector<std::string> out;
  for (const ScriptEvent& e : script.events) out.push_back(show(e));
  return out;
}

// Gives the text show makes for a named key, without the time before it. Tables use it in place of
// a bare number, so they hold when the kinds are reordered.
std::string keyNumber(ScriptKey::Kind kind) {
  return "key " + std::to_string(static_cast<int>(kind));
}

// A script of a single line and the show text of the one event it must give. The event is a
// std::string because many rows join it from a literal and keyNumber, and a pointer into that
// temporary would dangle.
struct LineCase {
  const char* line;
  std::string event;
};

TEST(KeyScript, EachWhenAndWhat) {
  using K = ScriptKey::Kind;
  // Words are matched whatever their case, but a single character keeps its own: "idle N" and
  // "IDLE n" give different keys. A lone "+" or "@" is a key, not a time without its number. "Up"
  // is the arrow key by itself, yet the release of a modifier after "Ctrl".
  const LineCase cases[] = {
      {"@1.5 a", "@1.5 char a"},
      {"+0.25 7", "+0.25 char 7"},
      {"idle N", "idle char N"},
      {"IDLE n", "idle char n"},
      {"@.5 x", "@0.5 char x"},
      {"@3. x", "@3 char x"},
      {"@12.345678 KP6", "@12.3457 keypad 6"},
      {"a", "+0 char a"},  // a line without a time follows the one before at once
      {"+", "+0 char +"},
      {"@", "+0 char @"},
      {"@1 +", "@1 char +"},
      {"@1 @", "@1 char @"},
      {"@1 Esc", "@1 " + keyNumber(K::Esc)},
      {"@1 esc", "@1 " + keyNumber(K::Esc)},
      {"@1 Enter", "@1 " + keyNumber(K::Enter)},
      {"@1 Backspace", "@1 " + keyNumber(K::Backspace)},
      {"@1 Tab", "@1 " + keyNumber(K::Tab)},
      {"@1 Space", "@1 " + keyNumber(K::Space)},
      {"@1 Up", "@1 " + keyNumber(K::Up)},
      {"@1 Down", "@1 " + keyNumber(K::Down)},
      {"@1 Left", "@1 " + keyNumber(K::Left)},
      {"@1 Right", "@1 " + keyNumber(K::Right)},
      {"@1 Home", "@1 " + keyNumber(K::Home)},
      {"@1 end", "@1 " + keyNumber(K::End)},
      {"@1 PgUp", "@1 " + keyNumber(K::PgUp)},
      {"@1 PGDN", "@1 " + keyNumber(K::PgDn)},
      {"@1 KP0", "@1 keypad 0"},
      {"@1 kp9", "@1 keypad 9"},
      {"@1 F1", "@1 F 1"},
      {"@1 F12", "@1 F 12"},
      {"@1 \xe1", "@1 char \xe1"},
      {"@1 numlock on", "@1 lock 0 on"},
      {"capslock off", "+0 lock 1 off"},
      {"@1 scrolllock on", "@1 lock 2 on"},
      {"@1 shift down", "@1 modifier 0 down"},
      {"@1 Ctrl Up", "@1 modifier 1 up"},
      {"@1 alt down", "@1 modifier 2 down"},
      {"@1 screenshot title.png", "@1 screenshot [title.png]"},
      {"@1 screenshot \"my shot.png\"", "@1 screenshot [my shot.png]"},
      {"idle text screen.txt", "idle text [screen.txt]"},
      {"@60 quit", "@60 quit"},
      {"\t @1\t  a  ", "@1 char a"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    const KeyScript script = parseKeyScript(c.line, "t");
    // Stops the test before events[0] is read from an empty list.
    ASSERT_EQ(script.events.size(), 1u);
    EXPECT_EQ(show(script.events[0]), c.event);
    // Lines are counted from 1, also when the text has no line end.
    EXPECT_EQ(script.events[0].line, 1);
  }
}

// The first character takes the time of its line and the others follow at "+0". A blank inside the
// quotes becomes the Space key rather than a character, a doubled quote stands for one quote, and
// "#" starts no comment there.
TEST(KeyScript, QuotedTextTypesOneKeyPerCharacter) {
  const KeyScript script =
      parseKeyScript("@2 \"a b\"\nidle \"#\"\n+1 \"\"\"\"\nidle \"xy\"\n", "t");
  const std::vector<std::string> expected = {
      "@2 char a",  "+0 " + keyNumber(ScriptKey::Kind::Space),
      "+0 char b",  "idle char #",
      "+1 char \"", "idle char x",
      "+0 char y"};
  EXPECT_EQ(shown(script), expected);
  // The four lines give 3, 1, 1 and 2 events, so events 5 and 6 are the x and y of the last line;
  // both keep the line they were written on.
  EXPECT_EQ(script.events[5].line, 4);
  EXPECT_EQ(script.events[6].line, 4);
}

TEST(KeyScript, CommentsBlankLinesAndLineEnds) {
  const KeyScript script = parseKeyScript(
      "\xEF\xBB\xBF# a whole comment\n\n   \n@1 a # the first key\r\n#@2 b\n@3 \"#\" # hash\n"
      "@4 c",
      "t");
  ASSERT_EQ(script.events.size(), 3u);
  EXPECT_EQ(show(script.events[0]), "@1 char a");
  EXPECT_EQ(script.events[0].line, 4);
  EXPECT_EQ(show(script.events[1]), "@3 char #");
  EXPECT_EQ(script.events[1].line, 6);
  EXPECT_EQ(show(script.events[2]), "@4 char c");
  // Without header lines the seed and the start stay unset, which a caller can tell from a seed of
  // 0 or a start at midnight.
  EXPECT_FALSE(script.seed);
  EXPECT_FALSE(script.startCentis);
}

TEST(KeyScript, HeaderLines) {
  const KeyScript script =
      parseKeyScript("seed 4294967295\nstart 07:30:15.25\nkeys classic\n@1 a\n", "t");
  // The largest seed that is taken; the error table holds the next number up, which is refused.
  EXPECT_EQ(script.seed, 4294967295u);
  // The start is counted in hundredths of a second since midnight: 07:30:15.25 is 27015 seconds
  // and 25 hundredths, so 2701525.
  EXPECT_EQ(script.startCentis, (7 * 3600 + 30 * 60 + 15) * 100 + 25);
  EXPECT_EQ(script.classicKeys, true);
  EXPECT_EQ(script.events.size(), 1u);
  EXPECT_EQ(parseKeyScript("Keys Modern\n", "t").classicKeys, false);
  // The layout has three states: classic, modern, and not named. The last must not be read as
  // modern.
  EXPECT_EQ(parseKeyScript("@1 a\n", "t").classicKeys, std::nullopt);
}

// Both texts are std::string because one row builds them from a run of 300 characters.
struct ErrorCase {
  std::string script;
  std::string message;
};

TEST(KeyScript, ErrorsNameTheirLine) {
  // A "#" inside a word starts no comment, so "a#b" is one unknown key. Bytes that are not valid
  // UTF-8 are escaped, while a valid two-byte letter is shown as it is, though it is no single
  // key. The text before the long key is 27 characters, so 173 of its 300 are kept to make 200,
  // and "..." replaces the rest along with the closing quote. The quoted text of 16 characters is
  // one over the limit.
  const ErrorCase cases[] = {
      {"@1 a\n\n@2 Foo\n", "script.txt:3: unknown key 'Foo'"},
      {"@1 ab", "script.txt:1: unknown key 'ab'"},
      {"@1 a#b", "script.txt:1: unknown key 'a#b'"},
      {"@1 KP10", "script.txt:1: unknown key 'KP10'"},
      {"@1 F0", "script.txt:1: unknown key 'F0'"},
      {"@1 F13", "script.txt:1: unknown key 'F13'"},
      {"@1 F01", "script.txt:1: unknown key 'F01'"},
      // Text from the script is shown escaped and cut short: it cannot drive the terminal.
      {"@1 \x01", "script.txt:1: unknown key '\\x01'"},
      {"@1 \x1b]0;owned\x07\x1b[2J", "script.txt:1: unknown key '\\x1b]0;owned\\x07\\x1b[2J'"},
      {"@1 \xff\xc3(", "script.txt:1: unknown key '\\xff\\xc3('"},
      {"@1 caf\xc3\xa9", "script.txt:1: unknown key 'caf\xc3\xa9'"},
      {"@1 " + std::string(300, 'x'),
       "script.txt:1: unknown key '" + std::string(200 - 27, 'x') + "..."},
      {"@x a", "script.txt:1: bad time '@x'"},
      {"+-1 a", "script.txt:1: bad time '+-1'"},
      {"@1e3 a", "script.txt:1: bad time '@1e3'"},
      {"@1.2.3 a", "script.txt:1: bad time '@1.2.3'"},
      {"@5000000000 a", "script.txt:1: bad time '@5000000000'"},
      {"@1", "script.txt:1: nothing to do after '@1'"},
      {"a\nidle # no key", "script.txt:2: nothing to do after 'idle'"},
      {"@1 \"abc", "script.txt:1: a quoted text without its closing quote"},
      {"@1 \"\"", "script.txt:1: an empty quoted text types nothing"},
      {"@1 \"0123456789abcdef\"",
       "script.txt:1: a quoted text types at most 15 keys, the size of the type-ahead buffer"},
      {"@1 \"a\tb\"", "script.txt:1: a quoted text holds printable characters only"},
      {"@1 \"a\"b", "script.txt:1: a blank must follow the closing quote"},
      {"@1 \"a\" b", "script.txt:1: unexpected 'b'"},
      {"@1 a b", "script.txt:1: unexpected 'b'"},
      {"numlock", "script.txt:1: 'numlock' takes 'on' or 'off'"},
      {"capslock maybe", "script.txt:1: 'capslock' takes 'on' or 'off'"},
      {"scrolllock on off", "script.txt:1: unexpected 'off'"},
      {"shift on", "script.txt:1: 'shift' takes 'down' or 'up'"},
      {"screenshot", "script.txt:1: 'screenshot' takes a file name"},
      {"text a b", "script.txt:1: unexpected 'b'"},
      {"quit now", "script.txt:1: unexpected 'now'"},
      {"@1 seed 5", "script.txt:1: 'seed' takes no time"},
      {"seed 1\nseed 2", "script.txt:2: a second 'seed' line"},
      {"seed -1", "script.txt:1: bad seed '-1': a number from 0 to 4294967295"},
      {"seed 4294967296", "script.txt:1: bad seed '4294967296': a number from 0 to 4294967295"},
      {"seed", "script.txt:1: 'seed' takes a number from 0 to 4294967295"},
      {"start 25:00:00", "script.txt:1: bad time of day '25:00:00': HH:MM:SS or HH:MM:SS.cc"},
      {"idle start 10:00:00", "script.txt:1: 'start' takes no time"},
      {"keys", "script.txt:1: 'keys' takes 'classic' or 'modern'"},
      {"keys new", "script.txt:1: 'keys' takes 'classic' or 'modern'"},
      {"keys modern now", "script.txt:1: unexpected 'now'"},
      {"keys modern\nkeys classic", "script.txt:2: a second 'keys' line"},
      {"@0 keys classic", "script.txt:1: 'keys' takes no time"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.script);
    try {
      parseKeyScript(c.script, "script.txt");
      // Reached when the parser throws nothing. The failure is recorded and the loop goes on to
      // the remaining rows.
      ADD_FAILURE() << "no error";
    } catch (const KeyScriptError& error) {
      // what() gives a C string, but with a std::string on the other side the characters are
      // compared, not the pointers.
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

// A time of day and its hundredths since midnight, or nullopt where the text must be refused.
struct TimeCase {
  const char* text;
  std::optional<std::int64_t> centis;
};

TEST(KeyScript, TimeOfDay) {
  // 07:05:03.40 is 25503 seconds and 40 hundredths, so 2550340; the largest value is 8639999, one
  // hundredth before midnight. Each field needs exactly two digits, and so does the fraction if
  // there is a point, so "7:05:03" and "07:05:03.4" are refused.
  const TimeCase cases[] = {
      {"00:00:00", 0},
      {"12:00:00", 4320000},
      {"23:59:59.99", 8639999},
      {"07:05:03.40", 2550340},
      {"24:00:00", std::nullopt},
      {"12:60:00", std::nullopt},
      {"12:00:60", std::nullopt},
      {"7:05:03", std::nullopt},
      {"07:05:03.4", std::nullopt},
      {"07:05:03.", std::nullopt},
      {"07-05-03", std::nullopt},
      {"aa:bb:cc", std::nullopt},
      {"", std::nullopt},
  };
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseTimeOfDay(c.text), c.centis);
  }
}

struct PressCase {
  const char* name;
  ScriptKey key;
  std::string numLockOff;  // key text with NumLock off ("-" for none)
  std::string numLockOn;
  // The scan code is the same whether NumLock is on or off. It is 0 for the code page byte, which
  // has no key of its own in the table.
  std::uint8_t scan;
};

// Makes the two-byte text of a key without a character: a zero byte, then its code. The braces
// build the string from the two characters; a literal converted from a C string would end at the
// zero.
std::string ext(char scan) {
  return std::string{'\0', scan};
}

TEST(KeyScript, KeyPressForEveryKey) {
  using K = ScriptKey::Kind;
  // Key values are given as kind, character and number, so keypad and function keys leave the
  // character 0. With NumLock off a keypad key gives the text of the matching cursor key, as KP8
  // and Up do, and KP5 gives no press at all. A letter's scan code does not depend on its case:
  // both "a" and "A" have 0x1e.
  const PressCase cases[] = {
      {"Esc", {K::Esc}, "\x1b", "\x1b", 0x01},
      {"Enter", {K::Enter}, "\r", "\r", 0x1c},
      {"Backspace", {K::Backspace}, "\b", "\b", 0x0e},
      {"Tab", {K::Tab}, "\t", "\t", 0x0f},
      {"Space", {K::Space}, " ", " ", 0x39},
      {"Up", {K::Up}, ext('H'), ext('H'), 0x48},
      {"Down", {K::Down}, ext('P'), ext('P'), 0x50},
      {"Left", {K::Left}, ext('K'), ext('K'), 0x4b},
      {"Right", {K::Right}, ext('M'), ext('M'), 0x4d},
      {"Home", {K::Home}, ext('G'), ext('G'), 0x47},
      {"End", {K::End}, ext('O'), ext('O'), 0x4f},
      {"PgUp", {K::PgUp}, ext('I'), ext('I'), 0x49},
      {"PgDn", {K::PgDn}, ext('Q'), ext('Q'), 0x51},
      {"KP0", {K::Keypad, 0, 0}, ext('\x52'), "0", 0x52},
      {"KP1", {K::Keypad, 0, 1}, ext('\x4f'), "1", 0x4f},
      {"KP2", {K::Keypad, 0, 2}, ext('\x50'), "2", 0x50},
      {"KP3", {K::Keypad, 0, 3}, ext('\x51'), "3", 0x51},
      {"KP4", {K::Keypad, 0, 4}, ext('\x4b'), "4", 0x4b},
      {"KP5", {K::Keypad, 0, 5}, "-", "5", 0x4c},
      {"KP6", {K::Keypad, 0, 6}, ext('\x4d'), "6", 0x4d},
      {"KP7", {K::Keypad, 0, 7}, ext('\x47'), "7", 0x47},
      {"KP8", {K::Keypad, 0, 8}, ext('\x48'), "8", 0x48},
      {"KP9", {K::Keypad, 0, 9}, ext('\x49'), "9", 0x49},
      {"F1", {K::F, 0, 1}, ext('\x3b'), ext('\x3b'), 0x3b},
      {"F2", {K::F, 0, 2}, ext('\x3c'), ext('\x3c'), 0x3c},
      {"F10", {K::F, 0, 10}, ext('\x44'), ext('\x44'), 0x44},
      {"F11", {K::F, 0, 11}, ext('\x85'), ext('\x85'), 0x85},
      {"F12", {K::F, 0, 12}, ext('\x86'), ext('\x86'), 0x86},
      {"a", {K::Char, 'a'}, "a", "a", 0x1e},
      {"A as written", {K::Char, 'A'}, "A", "A", 0x1e},
      {"1 of the digit row", {K::Char, '1'}, "1", "1", 0x02},
      {"0 of the digit row", {K::Char, '0'}, "0", "0", 0x0b},
      {"6 of the digit row", {K::Char, '6'}, "6", "6", 0x07},
      {"!", {K::Char, '!'}, "!", "!", 0x02},
      {"=", {K::Char, '='}, "=", "=", 0x0d},
      {"q", {K::Char, 'q'}, "q", "q", 0x10},
      {"]", {K::Char, ']'}, "]", "]", 0x1b},
      {"~", {K::Char, '~'}, "~", "~", 0x29},
      {"backslash", {K::Char, '\\'}, "\\", "\\", 0x2b},
      {"m", {K::Char, 'm'}, "m", "m", 0x32},
      {"?", {K::Char, '?'}, "?", "?", 0x35},
      {"a code page byte", {K::Char, '\x82'}, "\x82", "\x82", 0},
      {"Esc as a character", {K::Char, '\x1b'}, "\x1b", "\x1b", 0x01},
      {"Enter as a character", {K::Char, '\r'}, "\r", "\r", 0x1c},
  };
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The two states differ in more than NumLock, to show what must not matter. Caps Lock leaves
    // "a" as it is, and a held left shift neither raises it nor turns a keypad digit back into a
    // cursor key.
    ShiftState off, on;
    off.capsLock = true;  // a lock that changes no key text
    on.numLock = true;
    on.leftShift = true;
    const std::optional<KeyPress> pressOff = keyPressFor(c.key, off);
    const std::optional<KeyPress> pressOn = keyPressFor(c.key, on);
    ASSERT_TRUE(pressOn);
    EXPECT_EQ(pressOn->text, c.numLockOn);
    EXPECT_EQ(pressOn->scanCode, c.scan);
    // The press must carry the shift state it was made with, unchanged.
    EXPECT_EQ(pressOn->state, on);
    // The "-" is a mark in the table, not a key text, so a row for the minus character would need
    // another mark.
    if (c.numLockOff == "-") {
      EXPECT_FALSE(pressOff);
    } else {
      ASSERT_TRUE(pressOff);
      EXPECT_EQ(pressOff->text, c.numLockOff);
      EXPECT_EQ(pressOff->scanCode, c.scan);
      EXPECT_EQ(pressOff->state, off);
    }
  }
}

// Sets nothing but the key, relying on a new event being of kind Key. Its time is left alone, as
// the writer is given the time separately.
ScriptEvent keyEvent(ScriptKey key) {
  ScriptEvent e;
  e.key = key;
  return e;
}

// The path matters for screenshots and texts; other kinds leave it empty, and callers fill in the
// lock or modifier fields afterwards.
ScriptEvent otherEvent(ScriptEvent::Kind kind, std::string path = "") {
  ScriptEvent e;
  e.kind = kind;
  e.path = std::move(path);
  return e;
}

TEST(KeyScriptWriter, RecordedGameReadsBackTheSame) {
  using K = ScriptKey::Kind;
  ScriptEvent numLock = otherEvent(ScriptEvent::Kind::SetLock);
  numLock.lock = Lock::Num;
  numLock.on = true;
  // A copy keeps the kind, so just the lock and its direction need changing; shift is made from
  // alt in the same way.
  ScriptEvent scroll = numLock;
  scroll.lock = Lock::Scroll;
  scroll.on = false;
  ScriptEvent alt = otherEvent(ScriptEvent::Kind::SetModifier);
  alt.modifier = Modifier::Alt;
  alt.on = true;
  ScriptEvent shift = alt;
  shift.modifier = Modifier::Shift;
  shift.on = false;
  // Times are in microseconds and never go back. Those around one second catch lost or misplaced
  // zeros in the fraction, and the last is one microsecond short of 24 hours. Events at the same
  // time must keep their order. Characters and file names with "#", quotes, blanks or a carriage
  // return at the end would be misread if written bare where the script gives them a meaning.
  const std::vector<std::pair<std::int64_t, ScriptEvent>> recorded = {
      {0, numLock},
      {1, keyEvent({K::Char, 'a'})},
      {999'999, keyEvent({K::Char, '#'})},
      {1'000'000, keyEvent({K::Char, '"'})},
      {1'000'001, keyEvent({K::Space})},
      {2'500'000, keyEvent({K::Char, '+'})},
      {2'500'000, keyEvent({K::Char, '@'})},
      {3'000'000, keyEvent({K::Keypad, 0, 6})},
      {3'100'000, keyEvent({K::F, 0, 12})},
      {4'000'000, keyEvent({K::Esc})},
      {4'000'000, keyEvent({K::Enter})},
      {4'000'000, keyEvent({K::Backspace})},
      {4'000'000, keyEvent({K::Tab})},
      {4'000'000, keyEvent({K::Up})},
      {4'000'000, keyEvent({K::Right})},
      {4'000'000, keyEvent({K::Home})},
      {4'000'000, keyEvent({K::PgDn})},
      {4'000'000, keyEvent({K::Char, '\xfe'})},
      {5'000'000, scroll},
      {5'000'000, alt},
      {5'000'000, shift},
      {6'000'000, otherEvent(ScriptEvent::Kind::Screenshot, "a shot \"1\".png")},
      {6'000'000, otherEvent(ScriptEvent::Kind::Text, "#dump.txt")},
      {6'000'000, otherEvent(ScriptEvent::Kind::Text, "dump\r")},
      {86'399'999'999, otherEvent(ScriptEvent::Kind::Quit)},
  };
  // The start is 12:00:00.05, an hour being 360000 hundredths.
  KeyScriptWriter writer(123456789, 12 * 360000 + 5);
  for (const auto& [micros, event] : recorded) writer.add(micros, event);
  const KeyScript script = parseKeyScript(writer.text(), "recorded");

  EXPECT_EQ(script.seed, 123456789u);
  EXPECT_EQ(script.startCentis, 12 * 360000 + 5);
  // The loop below indexes both lists by the same number, so a differing length has to end the
  // test here.
  ASSERT_EQ(script.events.size(), recorded.size());
  for (std::size_t i = 0; i < recorded.size(); ++i) {
    SCOPED_TRACE("event " + std::to_string(i));
    const ScriptEvent& got = script.events[i];
    ScriptEvent want = recorded[i].second;
    // The events were recorded without a time of their own, and the writer gives each an absolute
    // one, so the expected copy is completed before it is compared.
    want.when = When::At;
    want.seconds = static_cast<double>(recorded[i].first) / 1e6;
    // Seconds are a double and cannot hold most decimal fractions exactly, so they are rounded
    // back to whole microseconds. The comparison of show texts would miss such errors: 1.000001
    // shows as 1.
    EXPECT_EQ(std::llround(got.seconds * 1e6), recorded[i].first);
    EXPECT_EQ(show(got), show(want));
    // show prints the character of Char keys alone; this also checks that other events come back
    // with no stray character.
    EXPECT_EQ(got.key.ch, want.key.ch);
  }
}

TEST(KeyScriptWriter, WritesMicrosecondTimes) {
  KeyScriptWriter writer(7, 0);
  writer.add(12'345'678, keyEvent({ScriptKey::Kind::Keypad, 0, 6}));
  // A blank given as a character is written as the word Space, since a bare blank merely separates
  // words.
  writer.add(12'400'000, keyEvent({ScriptKey::Kind::Char, ' '}));
  writer.add(12'400'001, keyEvent({ScriptKey::Kind::Char, '#'}));
  const std::string text = writer.text();
  // The line end at the front of the searched text makes sure that "seed" begins a line, with the
  // start directly after it.
  EXPECT_NE(text.find("\nseed 7\nstart 00:00:00.00\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n@12.345678 KP6\n@12.400000 Space\n@12.400001 \"#\"\n"), std::string::npos)
      << text;
}

TEST(KeyScriptWriter, NamesTheKeyLayoutWhenGiven) {
  // A null line stands for a writer that is told no layout.
  const struct {
    std::optional<bool> classicKeys;
    const char* line;
  } cases[] = {{true, "keys classic\n"}, {false, "keys modern\n"}, {std::nullopt, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line ? c.line : "no layout");
    KeyScriptWriter writer(7, 0, c.classicKeys);
    writer.add(1'000'000, keyEvent({ScriptKey::Kind::Up}));
    const std::string text = writer.text();
    // Without a layout the word must not appear anywhere in the text, comments included. Whether
    // the right layout was named is settled by parsing it below.
    EXPECT_EQ(text.find("keys") != std::string::npos, c.line != nullptr) << text;
    const KeyScript script = parseKeyScript(text, "recorded");
    EXPECT_EQ(script.classicKeys, c.classicKeys);
    EXPECT_EQ(script.seed, 7u);
    EXPECT_EQ(script.events.size(), 1u);
  }
}

TEST(KeyScriptWriter, RefusesAKeyNoScriptCanType) {
  KeyScriptWriter writer(7, 0);
  // The refusal comes from add itself, so a bad key is caught when it is recorded rather than when
  // the script is read.
  EXPECT_THROW(writer.add(1, keyEvent({ScriptKey::Kind::Char, '\x01'})), std::invalid_argument);
}

TEST(KeyScript, LoadNamesTheFile) {
  const testing::ScratchFolder folder;
  const std::string path = folder / "script.txt";
  // The unnamed stream is destroyed at the end of this statement, which writes the file out before
  // it is loaded.
  std::ofstream(path) << "@1 a\n@2 Foo\n";
  // Returns a std::string because the text behind what() may go with the exception once the
  // handler is left.
  const auto loadError = [](const std::string& from) -> std::string {
    try {
      loadKeyScript(from);
    } catch (const KeyScriptError& error) {
      return error.what();
    }
    return "no error";
  };
  EXPECT_EQ(loadError(path), path + ":2: unknown key 'Foo'");
  // Finding the text at position 0 means the message starts with it; whatever follows is left
  // open.
  EXPECT_EQ(loadError(folder / "missing.txt")
                .rfind(folder / "missing.txt: cannot read the key script", 0),
            0u);
}

// An endless input is refused once it passes the limit; a pipe is read like a file up to it.
TEST(KeyScript, LoadReadsPipesAndRefusesWhatIsTooLong) {
  // The endless input is tested where the system has this device, and skipped elsewhere.
  if (std::filesystem::exists("/dev/zero")) {
    try {
      loadKeyScript("/dev/zero");
      ADD_FAILURE() << "no error";
    } catch (const KeyScriptError& error) {
      // Both sides are C strings, so this compares their characters where EXPECT_EQ would compare
      // pointers.
      EXPECT_STREQ(
          error.what(),
          "/dev/zero: cannot read the key script: longer than 16 MiB, too long for a key script");
    }
  }
  const testing::ScratchFolder folder;
  const std::string pipe = folder / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Opening a named pipe for writing waits until a reader opens it, so the writer needs its own
  // thread while this one loads. The size is copied because feed returns before the thread is
  // done; the pipe's name is taken by reference and must outlive it.
  const auto feed = [&](std::size_t fillerBytes) {
    return std::thread([&pipe, fillerBytes] {
      std::ofstream out(pipe, std::ios::binary);
      // The filler is one long comment between two keys, so both keys arrive only if the whole
      // input is read. The fixed text around it adds 11 bytes.
      out << "@1 a\n" << std::string(fillerBytes, '#') << "\n@2 b\n";
    });
  };
  // With the 11 bytes around it, the input ends 9 bytes below the limit.
  std::thread writer = feed(kLargestKeyScript - 20);
  const KeyScript script = loadKeyScript(pipe);
  // The thread must be joined before writer is assigned again, as assigning to a running
  // std::thread ends the program.
  writer.join();
  EXPECT_EQ(script.events.size(), 2u);
  // The reader stops before the writer is done: the writer's write then fails, not the test.
  auto* oldHandler = ::signal(SIGPIPE, SIG_IGN);
  // This time the input is 11 bytes over the limit.
  writer = feed(kLargestKeyScript);
  EXPECT_THROW(loadKeyScript(pipe), KeyScriptError);
  // Joined before the old SIGPIPE handling returns, since a late write to the closed pipe could
  // otherwise end the whole test program.
  writer.join();
  ::signal(SIGPIPE, oldHandler);
}

}  // namespace
}  // namespace hoplark
