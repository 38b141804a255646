// Key scripts: reading them.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/key_script.h"
#include "app/script_events.h"
#include "support/scratch_folder.h"

namespace hoplark {
namespace {

using testing::keyNumber;
using testing::show;
using testing::shown;

// Parses key scripts from string literals, files and pipes and compares the outcome with fixed
// expectations. Accepted scripts are flattened by allEvents and rendered by show, so a row of this
// table pairs one script line with the text of its single event; refused scripts are judged by the
// message of the KeyScriptError. The loading tests each make their files and FIFOs in a scratch
// folder of their own. They use threads for the other end of a FIFO, since opening one to read or
// to write normally blocks until both ends are open.
struct LineCase {
  const char* line;
  std::string event;
};

TEST(KeyScript, EachWhenAndWhat) {
  using K = PcKey::Kind;
  // Words such as idle, Esc or KP9 match in any case, but a single character keeps its own: "IDLE
  // n" types n and "idle N" types N. The expected texts carry six significant digits of the time,
  // so 12.345678 appears as @12.3457.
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
    const std::vector<ScriptEvent> events = allEvents(parseKeyScript(c.line, "t"));
    // An ASSERT, because events[0] below would be out of range if the line gave no event. It ends
    // the whole test, so later rows do not run after such a failure.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(show(events[0]), c.event);
    EXPECT_EQ(events[0].line, 1);
  }
}

TEST(KeyScript, QuotedTextTypesOneKeyPerCharacter) {
  // Within quotes a doubled quote stands for one: the third line is +1 followed by four quote
  // characters, of which the outer two delimit and the inner two type a single quote.
  const KeyScript script =
      parseKeyScript("@2 \"a b\"\nidle \"#\"\n+1 \"\"\"\"\nidle \"xy\"\n", "t");
  // Only the first key of a quoted text carries the line's time; the others follow at +0. So @2 "a
  // b" becomes a at 2 seconds, then Space and b at once after it, and the blank arrives as the
  // Space key, not as a character.
  const std::vector<std::string> expected = {"@2 char a",  "+0 " + keyNumber(PcKey::Kind::Space),
                                             "+0 char b",  "idle char #",
                                             "+1 char \"", "idle char x",
                                             "+0 char y"};
  EXPECT_EQ(shown(script), expected);
  EXPECT_EQ(allEvents(script)[5].line, 4);
  EXPECT_EQ(allEvents(script)[6].line, 4);
}

TEST(KeyScript, CommentsBlankLinesAndLineEnds) {
  // The byte order mark has to be skipped before the first # can start a comment. A # within
  // quotes is a key, the one after the closing quote starts a comment, and the last line needs no
  // line end.
  const KeyScript script = parseKeyScript(
      "\xEF\xBB\xBF# a whole comment\n\n   \n@1 a # the first key\r\n#@2 b\n@3 \"#\" # hash\n"
      "@4 c",
      "t");
  const std::vector<ScriptEvent> events = allEvents(script);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(show(events[0]), "@1 char a");
  EXPECT_EQ(events[0].line, 4);
  EXPECT_EQ(show(events[1]), "@3 char #");
  EXPECT_EQ(events[1].line, 6);
  EXPECT_EQ(show(events[2]), "@4 char c");
  EXPECT_FALSE(script.seed);
  EXPECT_FALSE(script.startCentis);
}

TEST(KeyScript, HeaderLines) {
  const KeyScript script =
      parseKeyScript("seed 4294967295\nstart 07:30:15.25\nkeys classic\n@1 a\n", "t");
  // The largest seed taken, the top of an unsigned 32-bit number; the table of errors below
  // refuses the next one, 4294967296.
  EXPECT_EQ(script.seed, 4294967295u);
  // The start is held in hundredths of a second since midnight: 07:30:15 is 27015 seconds, so with
  // .25 the value is 2701525.
  EXPECT_EQ(script.startCentis, (7 * 3600 + 30 * 60 + 15) * 100 + 25);
  EXPECT_EQ(script.classicKeys, true);
  EXPECT_EQ(allEvents(script).size(), 1u);
  EXPECT_EQ(parseKeyScript("Keys Modern\n", "t").classicKeys, false);
  // A script without a keys line leaves the layout unset, which is distinct from false, the value
  // for modern.
  EXPECT_EQ(parseKeyScript("@1 a\n", "t").classicKeys, std::nullopt);
}

// One input that must be refused and the whole message it must give. The script is a std::string
// because one row builds its text at run time.
struct ErrorCase {
  std::string script;
  std::string message;
};

TEST(KeyScript, ErrorsNameTheirLine) {
  // The row of 300 x's shows where a message is cut: the 27 characters up to and including the
  // opening quote leave 173 of the first 200 for the key, then three dots follow with no closing
  // quote. The quoted text of 16 characters is one more than the 15 allowed. A # without a blank
  // before it belongs to the word, hence the unknown key 'a#b'.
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
      {"level 0", "script.txt:1: bad level '0': a level number from 1"},
      {"level two", "script.txt:1: bad level 'two': a level number from 1"},
      {"level", "script.txt:1: 'level' takes a level number"},
      {"level 2\nlevel 3", "script.txt:2: a second 'level' line"},
      {"+1 level 2", "script.txt:1: 'level' takes no time"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.script);
    try {
      // Only the exception matters here. If none comes, the next line records a failure without
      // leaving the loop, so the remaining rows are still tried.
      parseKeyScript(c.script, "script.txt");
      ADD_FAILURE() << "no error";
    } catch (const KeyScriptError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

TEST(KeyScript, LoadNamesTheFile) {
  const testing::ScratchFolder folder;
  const std::string path = folder / "script.txt";
  // The temporary stream is flushed and closed at the end of this statement, so the file is
  // complete before it is loaded.
  std::ofstream(path) << "@1 a\n@2 Foo\n";
  // Turns the outcome into a string: a load that does not throw gives "no error", which then fails
  // the comparison instead of passing unnoticed.
  const auto loadError = [](const std::string& from) -> std::string {
    try {
      loadKeyScript(from);
    } catch (const KeyScriptError& error) {
      return error.what();
    }
    return "no error";
  };
  EXPECT_EQ(loadError(path), path + ":2: unknown key 'Foo'");
  // Searching backwards from position 0 can match only at the very start, so this is a test for a
  // prefix. What follows the prefix in the message is left open.
  EXPECT_EQ(loadError(folder / "missing.txt")
                .rfind(folder / "missing.txt: cannot read the key script", 0),
            0u);
}

// An endless input is refused once it passes the limit; a pipe is read like a file up to it.
TEST(KeyScript, LoadReadsPipesAndRefusesWhatIsTooLong) {
  if (std::filesystem::exists("/dev/zero")) {
    try {
      // This device never reports an end of file, so only the size limit can end the read.
      loadKeyScript("/dev/zero");
      ADD_FAILURE() << "no error";
    } catch (const KeyScriptError& error) {
      EXPECT_STREQ(
          error.what(),
          "/dev/zero: cannot read the key script: longer than 16 MiB, too long for a key script");
    }
  }
  const testing::ScratchFolder folder;
  const std::string pipe = folder / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // The byte count is captured by value because the thread outlives this call; the path is
  // captured by reference and must stay in place until the thread is joined.
  const auto feed = [&](std::size_t fillerBytes) {
    return std::thread([&pipe, fillerBytes] {
      std::ofstream out(pipe, std::ios::binary);
      out << "@1 a\n" << std::string(fillerBytes, '#') << "\n@2 b\n";
    });
  };
  // The two key lines and the line end after the filler add 11 bytes, so the input is 9 bytes
  // below the limit. The filler is one long comment, and finding b after it shows that the pipe
  // was read to its end.
  std::thread writer = feed(kLargestKeyScript - 20);
  const KeyScript script = loadKeyScript(pipe);
  writer.join();
  EXPECT_EQ(allEvents(script).size(), 2u);
  // The reader stops before the writer is done: the writer's write then fails, not the test.
  auto* oldHandler = ::signal(SIGPIPE, SIG_IGN);
  // Now the input is 11 bytes over the limit. SIGPIPE has to be ignored before this thread starts,
  // as its default action would end the whole test process when the reader closes early.
  writer = feed(kLargestKeyScript);
  EXPECT_THROW(loadKeyScript(pipe), KeyScriptError);
  // Joined before the old handler is put back: a write still under way after that could raise the
  // signal with its default action.
  writer.join();
  ::signal(SIGPIPE, oldHandler);
}

// A FIFO that nobody writes to yet holds the game at its start: the player is told what it waits
// for, and the script is read once a writer comes.
TEST(KeyScript, AFifoWithNoWriterIsSaidToBeWaitedFor) {
  const testing::ScratchFolder folder;
  const std::string fifo = folder / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::vector<std::string> said;
  // Guards the list of messages, which the reader's thread fills while this thread looks at it.
  std::mutex saying;
  std::thread reader([&] {
    const KeyScript script = loadKeyScript(fifo, [&](const std::string& text) {
      const std::lock_guard lock(saying);
      said.push_back(text);
    });
    EXPECT_EQ(allEvents(script).size(), 1u);
  });
  // No writer has opened the FIFO yet, so the reader is still waiting when this ends, and the
  // notice must have been given by then.
  std::this_thread::sleep_for(std::chrono::milliseconds(900));
  {
    const std::lock_guard lock(saying);
    // Compares the whole list, so a notice repeated during the wait would fail too.
    EXPECT_EQ(said, std::vector<std::string>{fifo + ": waiting for a program to write the key "
                                                    "script into this FIFO"});
  }
  // Opening the FIFO releases the reader, and closing it at the end of the statement gives the
  // reader its end of file.
  std::ofstream(fifo, std::ios::binary) << "@1 a\n";
  // Once the reader is joined no other thread uses the list, so it can be cleared below without
  // the lock.
  reader.join();
  // A writer already there, as for a pipe: nothing to say.
  said.clear();
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << "@1 a\n"; });
  // Gives the writer time to reach its blocking open, so that the load finds it already there.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(allEvents(loadKeyScript(fifo, [&](const std::string& t) { said.push_back(t); })).size(),
            1u);
  writer.join();
  EXPECT_TRUE(said.empty());
}

}  // namespace
}  // namespace hoplark
