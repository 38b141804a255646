// centerText, drainKeys and waitForKey.

#include <gtest/gtest.h>

#include <string>

#include "game/core/text_helpers.h"
#include "support/test_game.h"

namespace hoplark {
namespace {

using testing::testConfig;
using testing::TestGame;

// Rows count from 1 and each takes 41 characters of the dump, of which the first 40 are returned:
// row 2 starts at index 41. A row past the end gives an empty string, where substr could throw.
std::string dumpRow(const Screen& screen, int row) {
  const std::string dump = screen.textDump();
  const std::size_t at = static_cast<std::size_t>(row - 1) * 41;
  return at < dump.size() ? dump.substr(at, 40) : std::string();
}

struct CenterCase {
  const char* name;
  float row;
  std::string text;
  int expectedRow;
  int expectedColumn;
};

// The expected columns follow 20 minus half the length, with ties going to the even column: length
// 7 gives 16.5 and so 16, length 9 gives 15.5 and also 16. Length 39 gives 0.5, which would round
// to column 0, so column 1 is expected.
TEST(CenterText, StartsAtTheRoundedCentreColumn) {
  const CenterCase cases[] = {
      {"length 7", 2, "Hoplark", 2, 16},
      {"length 9", 4, "By Tavrin", 4, 16},
      {"length 15", 12, "*** YOU WON ***", 12, 12},
      {"length 11", 12, "Buh-Bye! xy", 12, 14},
      {"even length 12", 12, "\x02 Buh-Bye! \x02", 12, 14},
      {"empty", 3, "", 3, 20},
      {"length 38", 5, std::string(38, 'a'), 5, 1},
      {"row halfway rounds to even", 3.5f, "ab", 4, 19},
      {"longer than the grid starts at column 1", 6, std::string(39, 'b'), 6, 1},
  };
  for (const CenterCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame t;
    t.machine.openScreen();
    centerText(t.game, c.row, c.text);
    const Screen& screen = t.machine.screen();
    // The cursor stays right behind the text.
    EXPECT_EQ(screen.cursorRow(), c.expectedRow);
    EXPECT_EQ(screen.cursorColumn(), c.expectedColumn + static_cast<int>(c.text.size()));
    if (c.text.find('\x02') != std::string::npos) continue;  // the dump shows no control glyphs
    // Comparing all 40 cells also proves that nothing else was written on the row. Columns count
    // from 1 and string indexes from 0, hence the minus one.
    std::string expected(40, ' ');
    expected.replace(static_cast<std::size_t>(c.expectedColumn - 1), c.text.size(), c.text);
    EXPECT_EQ(dumpRow(screen, c.expectedRow), expected);
  }
}

struct DrainCase {
  const char* name;
  std::string waiting;
  float n;
  int polls;
  // What one more poll returns after the drain; empty when no key is left.
  std::string nextKey;
};

TEST(DrainKeys, PollsNTimesAndRemovesOnlyWhatWaits) {
  const DrainCase cases[] = {
      {"two keys, five polls", "ab", 5, 5, ""},
      {"a sixth key stays", "abcdef", 5, 5, "f"},
      {"fifteen polls with none waiting", "", 15, 15, ""},
      {"fifteen keys, fifteen polls", "123456789abcdef", 15, 15, ""},
      {"a fraction of a poll is none", "ab", 0.4f, 0, "a"},
      {"the whole part of n", "abc", 2.5f, 2, "c"},
  };
  for (const DrainCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame t;
    t.type(c.waiting);
    drainKeys(t.game, c.n);
    // Each poll moves the clock on by 500 microseconds, key or no key, so the time counts the
    // polls: five make 2500.
    EXPECT_EQ(t.machine.now(), c.polls * 500);
    EXPECT_EQ(t.machine.pollKey(), c.nextKey);
  }
}

TEST(DrainKeys, KeysTypedLaterAreNotTouched) {
  TestGame t("@0.001 x\n");
  drainKeys(t.game, 1);  // the poll at 0.5 ms comes before the key
  // Lets the scripted key arrive before it is polled for.
  t.machine.sleepOrKey(1);
  EXPECT_EQ(t.machine.pollKey(), "x");
}

struct WaitCase {
  const char* name;
  std::string script;
  int status;  // -1: waitForKey returned
};

TEST(WaitForKey, ReturnsOnAnyKeyThatGetsThrough) {
  const WaitCase cases[] = {
      {"a letter", "idle a\n", -1},
      {"a key of two characters", "idle Up\n", -1},
      {"Esc with NumLock on", "numlock on\nidle Esc\n", -1},
      {"Esc with nothing on is absorbed", "idle Esc\n", kExitIdleLimit},
      {"Esc with only ScrollLock on is absorbed", "scrolllock on\nidle Esc\n", kExitIdleLimit},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame t(c.script, testConfig(), 1);
    // The length is given because the text begins with a zero byte, where a plain literal would be
    // cut to nothing.
    t.machine.defineKeyTrap(15, std::string_view("\x00\x01", 2));
    t.machine.enableKeyTrap(15);
    // An absorbed Esc never ends the wait, so that run stops with the idle limit's status instead.
    EXPECT_EQ(t.runPart([](Game& g) { waitForKey(g); }), c.status);
    if (c.status == -1) {
      EXPECT_EQ(t.machine.pollKey(), "");  // the key was consumed
    }
  }
}

// Only the first waiting key is taken: "q" ends the wait and "z" stays queued.
TEST(WaitForKey, TakesAKeyAlreadyWaiting) {
  TestGame t("", testConfig(), 1);
  t.type("qz");
  EXPECT_EQ(t.runPart([](Game& g) { waitForKey(g); }), -1);
  EXPECT_EQ(t.machine.pollKey(), "z");
}

}  // namespace
}  // namespace hoplark
