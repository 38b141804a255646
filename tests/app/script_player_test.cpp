// Key scripts played into a headless Machine: timed, relative and idle events, lock and shift
// states at the moment of each press, dumps, quit and the idle limit.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "machine/machine_port.h"
#include "support/test_game.h"

namespace hoplark {
namespace {

using testing::testConfig;
using testing::TestGame;

using Arrival = std::pair<std::string, std::int64_t>;  // a key text and the model time it came

// Polls until the run ends; returns each key with the time of the poll that read it.
struct Polling {
  std::vector<Arrival> keys;
  int status = -1;
};

Polling pollUntilEnd(TestGame& t, bool atKeyWait, std::int64_t limitMicros = 600'000'000) {
  Polling result;
  result.status = t.runPart([&](Game&) {
    while (t.machine.now() < limitMicros) {
      std::string key = t.machine.pollKey(atKeyWait);
      if (!key.empty()) result.keys.emplace_back(std::move(key), t.machine.now());
    }
  });
  return result;
}

TEST(ScriptPlayer, TimedAndRelativeEventsComeAtTheirModelTimes) {
  TestGame t("@1.5 a\n+0.25 b\n@3 c\n+0 d # with c, read by the next poll\n+1.0005 e\n",
             testConfig(), 2);
  const Polling run = pollUntilEnd(t, true);
  const std::vector<Arrival> expected = {
      {"a", 1'500'000}, {"b", 1'750'000}, {"c", 3'000'000}, {"d", 3'000'500}, {"e", 4'000'500}};
  EXPECT_EQ(run.keys, expected);
  EXPECT_EQ(run.status, kExitIdleLimit);
}

TEST(ScriptPlayer, TimedKeyArrivesDuringBusyWork) {
  TestGame t("@0.5 a\n");
  t.machine.emptyLoop(50000);  // one second of delay loop, no poll
  EXPECT_FALSE(t.machine.keyboard().empty());
  EXPECT_EQ(t.machine.pollKey(), "a");
}

TEST(ScriptPlayer, IdleEventsComeOnlyAtKeyWaitsWithAnEmptyBuffer) {
  TestGame t("idle a\nidle b\n");
  MachinePort& m = t.machine;
  while (m.now() < 1'000'000) EXPECT_EQ(m.pollKey(false), "");  // plain polls: nothing
  t.type("z");
  EXPECT_EQ(m.pollKey(true), "z");  // the buffer was not empty at this wait
  EXPECT_EQ(m.pollKey(true), "a");
  const std::int64_t first = m.now();
  std::string key;
  while ((key = m.pollKey(true)).empty()) {
  }
  EXPECT_EQ(key, "b");
  EXPECT_EQ(m.now() - first, 100'000);  // an idle key follows the one before by 0.1 s
}

TEST(ScriptPlayer, QuotedTextIsTypedOneKeyAfterAnother) {
  TestGame t("idle \"N o\"\n");
  const Polling run = pollUntilEnd(t, true);
  ASSERT_EQ(run.keys.size(), 3u);
  EXPECT_EQ(run.keys[0].first, "N");
  EXPECT_EQ(run.keys[1].first, " ");
  EXPECT_EQ(run.keys[2].first, "o");
  EXPECT_EQ(run.keys[2].second - run.keys[0].second, 1000);  // two polls later: all came at once
}

TEST(ScriptPlayer, LockStatesShapeTheKeypad) {
  MachineConfig classic = testConfig();
  classic.classicKeys = true;  // the old PC's texts, untranslated
  TestGame t(
      "numlock on\nidle KP8\nidle KP2\nnumlock off\nidle KP8\nidle KP5\nidle KP2\n"
      "capslock on\nidle a\nidle F1\n",
      classic);
  std::vector<std::string> texts;
  for (const Arrival& key : pollUntilEnd(t, true).keys) texts.push_back(key.first);
  const std::vector<std::string> expected = {
      "8", "2", std::string("\0H", 2), std::string("\0P", 2), "a", std::string("\0;", 2)};
  EXPECT_EQ(texts, expected);
}

TEST(ScriptPlayer, EscTrapJudgesEachEscByTheStateAtItsPress) {
  TestGame t(
      "idle Esc\nnumlock on\nidle Esc\nnumlock off\nscrolllock on\nidle Esc\nshift down\n"
      "idle Esc\nshift up\nctrl down\nidle Esc\nctrl up\nalt down\nidle Esc\nalt up\n"
      "capslock on\nidle Esc\ncapslock off\nidle Esc\n");
  t.machine.defineKeyTrap(15, std::string("\x00\x01", 2));
  t.machine.enableKeyTrap(15);
  const Polling run = pollUntilEnd(t, true);
  std::vector<std::string> texts;
  for (const Arrival& key : run.keys) texts.push_back(key.first);
  // Through: NumLock, Shift, Ctrl, Alt, CapsLock. Absorbed: none, ScrollLock alone (twice).
  EXPECT_EQ(texts, std::vector<std::string>(5, "\x1b"));
  EXPECT_EQ(run.status, kExitIdleLimit);
}

TEST(ScriptPlayer, QuitEndsTheRunAtItsTime) {
  TestGame t("@2 quit\n@3 a\n");
  const Polling run = pollUntilEnd(t, false);
  EXPECT_EQ(run.status, kExitEnded);
  EXPECT_EQ(t.machine.now(), 2'000'000);
  EXPECT_TRUE(run.keys.empty());
}

struct IdleLimitCase {
  const char* name;
  std::string script;
  bool atKeyWait;
  int status;
  std::int64_t endMicros;  // when the run ended
};

TEST(ScriptPlayer, IdleLimit) {
  const IdleLimitCase cases[] = {
      {"no script, a key wait", "", true, kExitIdleLimit, 2'000'500},
      {"counted from the end of the script", "@1 a\n", true, kExitIdleLimit, 3'000'500},
      {"not while a timed event is still to come", "@5 a\n", true, kExitIdleLimit, 7'000'500},
      {"plain polls never end the run", "", false, -1, 60'000'000},
  };
  for (const IdleLimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame t(c.script, testConfig(), 2);
    const Polling run = pollUntilEnd(t, c.atKeyWait, 60'000'000);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(t.machine.now(), c.endMicros);
  }
}

TEST(ScriptPlayer, DumpEventsWriteTheirFiles) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("hoplark-player-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto shot = folder / "shot.png", text = folder / "screen.txt";
  TestGame t("@0.5 screenshot " + shot.string() + "\n@0.5 text " + text.string() + "\n@1 quit\n");
  t.machine.openScreen();
  t.machine.printText("HELLO");
  EXPECT_EQ(pollUntilEnd(t, false).status, kExitEnded);
  EXPECT_GT(std::filesystem::file_size(shot), 0u);
  EXPECT_GT(std::filesystem::file_size(text), 0u);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace hoplark
