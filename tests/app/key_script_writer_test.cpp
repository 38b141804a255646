// Writing recorded games as key scripts that read back as the same events.

#include "app/key_script_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/script_events.h"

namespace hoplark {
namespace {

using testing::show;

// Gives events with their times in microseconds to a KeyScriptWriter and checks the text it
// returns, mostly by parsing it again with parseKeyScript and comparing seed, start, layout, level
// or events. The helpers build events with only the fields a kind needs. The time goes to add
// separately from the event, so the events' own time fields keep their defaults until a test fills
// them in for a comparison.
ScriptEvent keyEvent(PcKey key) {
  ScriptEvent e;
  e.key = key;
  return e;
}

// Makes an event that is no key press. The path matters to the kinds that name a file; locks and
// modifiers are filled in by the caller.
ScriptEvent otherEvent(ScriptEvent::Kind kind, std::string path = "") {
  ScriptEvent e;
  e.kind = kind;
  e.path = std::move(path);
  return e;
}

TEST(KeyScriptWriter, RecordedGameReadsBackTheSame) {
  using K = PcKey::Kind;
  ScriptEvent numLock = otherEvent(ScriptEvent::Kind::SetLock);
  numLock.lock = Lock::Num;
  numLock.on = true;
  // Copied from the NumLock event to keep its kind; only the lock and its state change. The shift
  // event below is made from the alt event in the same way.
  ScriptEvent scroll = numLock;
  scroll.lock = Lock::Scroll;
  scroll.on = false;
  ScriptEvent alt = otherEvent(ScriptEvent::Kind::SetModifier);
  alt.modifier = Modifier::Alt;
  alt.on = true;
  ScriptEvent shift = alt;
  shift.modifier = Modifier::Shift;
  shift.on = false;
  // Rows that share a time must come back in this order. The characters #, ", + and @ have
  // meanings of their own in a script, and the file names hold a blank, quotes, a leading # and a
  // trailing carriage return, which must survive as part of the name. The last time is one
  // microsecond short of 24 hours.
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
  // The start is in hundredths of a second, 360000 to the hour, so this is 12:00:00.05.
  KeyScriptWriter writer(123456789, 12 * 360000 + 5);
  for (const auto& [micros, event] : recorded) writer.add(micros, event);
  const KeyScript script = parseKeyScript(writer.text(), "recorded");

  EXPECT_EQ(script.seed, 123456789u);
  EXPECT_EQ(script.startCentis, 12 * 360000 + 5);
  const std::vector<ScriptEvent> events = allEvents(script);
  // The loop indexes events by the recorded count, so the test must stop here if the counts
  // differ.
  ASSERT_EQ(events.size(), recorded.size());
  for (std::size_t i = 0; i < recorded.size(); ++i) {
    SCOPED_TRACE("event " + std::to_string(i));
    const ScriptEvent& got = events[i];
    ScriptEvent want = recorded[i].second;
    // The writer gives each event an absolute time, so the expected event is set to the same form:
    // 1'000'001 microseconds becomes At 1.000001 seconds.
    want.when = When::At;
    want.seconds = static_cast<double>(recorded[i].first) / 1e6;
    // Rounding to whole microseconds absorbs the error of the floating-point seconds. The
    // comparison of shown texts is too coarse for this, as it keeps six significant digits:
    // 86399.999999 would show as 86400.
    EXPECT_EQ(std::llround(got.seconds * 1e6), recorded[i].first);
    EXPECT_EQ(show(got), show(want));
    EXPECT_EQ(got.key.ch, want.key.ch);
  }
}

TEST(KeyScriptWriter, WritesMicrosecondTimes) {
  KeyScriptWriter writer(7, 0);
  writer.add(12'345'678, keyEvent({PcKey::Kind::Keypad, 0, 6}));
  // A blank given as a character is written as the word Space, and the # after it goes in quotes,
  // since bare it would begin a comment.
  writer.add(12'400'000, keyEvent({PcKey::Kind::Char, ' '}));
  writer.add(12'400'001, keyEvent({PcKey::Kind::Char, '#'}));
  const std::string text = writer.text();
  EXPECT_NE(text.find("\nseed 7\nstart 00:00:00.00\n"), std::string::npos) << text;
  // Times have six decimals even when they end in zeros, so 12'400'000 becomes 12.400000.
  EXPECT_NE(text.find("\n@12.345678 KP6\n@12.400000 Space\n@12.400001 \"#\"\n"), std::string::npos)
      << text;
}

TEST(KeyScriptWriter, NamesTheKeyLayoutWhenGiven) {
  const struct {
    std::optional<bool> classicKeys;
    const char* line;
  } cases[] = {{true, "keys classic\n"}, {false, "keys modern\n"}, {std::nullopt, nullptr}};
  for (const auto& c : cases) {
    // The row without a layout has a null line, which must not be streamed as text.
    SCOPED_TRACE(c.line ? c.line : "no layout");
    KeyScriptWriter writer(7, 0, c.classicKeys);
    writer.add(1'000'000, keyEvent({PcKey::Kind::Up}));
    const std::string text = writer.text();
    // Both sides are booleans: the word may occur in the text exactly when a layout was given, so
    // no other line of this script may contain it. Which layout was written is settled by reading
    // it back below.
    EXPECT_EQ(text.find("keys") != std::string::npos, c.line != nullptr) << text;
    const KeyScript script = parseKeyScript(text, "recorded");
    EXPECT_EQ(script.classicKeys, c.classicKeys);
    EXPECT_EQ(script.seed, 7u);
    EXPECT_EQ(allEvents(script).size(), 1u);
  }
}

// A recorded practice game names its level, so that its replay starts there too.
TEST(KeyScriptWriter, NamesThePracticeLevelWhenGiven) {
  for (const std::optional<int> level : {std::optional<int>(3), std::optional<int>()}) {
    KeyScriptWriter writer(7, 0, false, level);
    // Nothing was added, so this is a script of header lines alone, and it must still parse.
    const std::string text = writer.text();
    EXPECT_EQ(text.find("\nlevel 3\n") != std::string::npos, level.has_value()) << text;
    EXPECT_EQ(parseKeyScript(text, "recorded").practiceLevel, level);
  }
}

TEST(KeyScriptWriter, RefusesAKeyNoScriptCanType) {
  KeyScriptWriter writer(7, 0);
  // Quoted texts hold printable characters only, so a control character has no written form. The
  // refusal comes from add, before any text is asked for.
  EXPECT_THROW(writer.add(1, keyEvent({PcKey::Kind::Char, '\x01'})), std::invalid_argument);
}

}  // namespace
}  // namespace hoplark
