// The play loop: which key texts a pass accepts, the key wait with its drain and its spark, the
// end-of-pass tests and the three outcomes.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/flow/start_up.h"
#include "game/play/play_pass.h"
#include "game/play/play_scenario.h"

namespace hoplark {
namespace {

using testing::kFloor;
using testing::PlayScenario;
using testing::TestGame;
using testing::Turn;

TEST(PlayLoopTest, AcceptedKeyTexts) {
  TestGame t;
  startUp(t.game);
  const std::vector<std::pair<std::string, bool>> cases = {
      {"6", true},
      {"4", true},
      {"8", true},
      {"2", true},
      {"7", true},
      {"9", true},
      {"N", true},
      {"\x1b", true},
      {"", false},
      {"n", false},
      {"5", false},
      {"1", false},
      {"3", false},
      {"0", false},
      {" ", false},
      {"66", false},
      {"6 ", false},
      {"N\x1b", false},
      {"\x1b\x1b", false},
      {std::string("\0H", 2), false},  // Up, and keypad 8 with NumLock off
      {std::string("\0", 1), false},
  };
  for (const auto& [key, accepted] : cases) {
    EXPECT_EQ(isAcceptedKey(t.s(), key), accepted)
        << "key text of " << key.size() << " bytes: " << key;
  }
}

struct EndCase {
  std::string name;
  float itemsTaken, itemsTotal;
  std::string lastKey;
  bool lifeLost;
  std::optional<PlayOutcome> outcome;
};

TEST(PlayLoopTest, EndOfPassTestsInOrder) {
  const std::vector<EndCase> cases = {
      {"all items taken beats a lost life", 3, 3, "", 1, PlayOutcome::LevelDone},
      {"N beats a lost life", 1, 3, "N", 1, PlayOutcome::LevelDone},
      {"a lost life beats Esc", 1, 3, "\x1b", 1, PlayOutcome::LifeLost},
      {"Esc", 1, 3, "\x1b", 0, PlayOutcome::Quit},
      {"a key that moved", 1, 3, "6", 0, std::nullopt},
      {"a pass that read no key", 0, 3, "", 0, std::nullopt},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame t;
    t.s().level.itemsTaken = c.itemsTaken;
    t.s().level.itemsTotal = c.itemsTotal;
    t.s().lastKey = c.lastKey;
    t.s().lifeLost = c.lifeLost;
    std::optional<PlayOutcome> outcome;
    t.runPart([&](Game& g) { outcome = checkPassEnd(g); });
    EXPECT_EQ(outcome, c.outcome);
  }
}

// Keys the wait does not accept are dropped until one it does.
TEST(PlayLoopTest, TheWaitSkipsKeysItDoesNotAccept) {
  PlayScenario play({kFloor}, 11, 10, 10,
                    "idle n\nidle 5\nidle End\nidle KP1\nidle Space\nidle 6\n");
  EXPECT_FALSE(play.pass());
  EXPECT_EQ(play.s().lastKey, "6");
  EXPECT_EQ(play.s().figure.col, 11);
}

TEST(PlayLoopTest, EscQuits) {
  PlayScenario play({kFloor}, 11, 10, 10, "numlock on\nidle Esc\n");
  EXPECT_EQ(play.loop(), PlayOutcome::Quit);
  EXPECT_EQ(play.s().figure.col, 10);
}

struct LevelEndCase {
  std::string name;
  std::string here;  // row 10; the figure stands at (10, 10)
  std::string keys;
  bool spareItem;
  float itemsTaken;
  int finalCol, finalRow;
};

// The loop hands LevelDone back once completeLevel has added the items and the bonus of 1000.
TEST(PlayLoopTest, TheLevelEnds) {
  //                      12345678901
  const std::vector<LevelEndCase> cases = {
      {"N with every item left", "", "N", true, 0, 10, 10},
      {"N after one of two items", "          o", "6N", true, 1, 11, 10},
      {"the last item taken", "          o", "6", false, 1, 11, 10},
      {"a level without items, at the first accepted key", "", "4", false, 0, 9, 10},
      {"N still lets the figure settle: it falls", "", "N", true, 0, 10, 12},
  };
  for (const LevelEndCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string script;
    for (char key : c.keys) script += std::string("idle ") + key + "\n";
    const std::string floor = c.name.find("falls") != std::string::npos ? "" : kFloor;
    PlayScenario play({c.here, floor, "", kFloor}, 10, 10, 10, script, c.spareItem);
    const float itemsLeft = play.s().level.itemsTotal - c.itemsTaken;

    EXPECT_EQ(play.loop(), PlayOutcome::LevelDone);
    EXPECT_EQ(play.s().level.itemsTaken, c.itemsTaken);
    EXPECT_EQ(play.s().score, c.itemsTaken + 1000);
    EXPECT_EQ(play.s().figure.col, c.finalCol);
    EXPECT_EQ(play.s().figure.row, c.finalRow);
    int items = 0;
    for (int r = 1; r <= 25; ++r) {
      for (int col = 1; col <= 40; ++col) items += play.s().level.playfield.at(col, r) == 'o';
    }
    EXPECT_EQ(items, itemsLeft);
  }
}

// The loop starts with no jump under way: a jump left over from the last life does not go on.
TEST(PlayLoopTest, EntryClearsAJumpUnderWay) {
  PlayScenario play({kFloor}, 11, 10, 10, "idle N\n");
  play.s().jumpState = 1;
  play.s().jumpDx = 2;
  EXPECT_EQ(play.loop(), PlayOutcome::LevelDone);
  EXPECT_EQ(play.s().figure.col, 10);
  EXPECT_EQ(play.s().figure.row, 10);
}

struct TypedAheadCase {
  std::string name;
  std::string firstKey;
};

// Six keys typed while a walk or a jump is drawn stay queued: the next wait drains five and reads
// the sixth, a "4" that walks the figure one column left.
TEST(PlayLoopTest, KeysTypedDuringAMoveOrAJump) {
  const std::vector<TypedAheadCase> cases = {
      {"during a walk", "6"},
      {"during a jump", "8"},
  };
  for (const TypedAheadCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string script = "idle " + c.firstKey + "\n";
    for (int i = 0; i < 5; ++i) script += "+0.001 6\n";
    script += "+0.001 4\n";
    PlayScenario play({kFloor}, 11, 10, 10, script);
    play.s().pacing.stepDelay = 100;  // speed 1: every figure step takes its time
    const Turn first = play.turn();
    EXPECT_FALSE(first.outcome);
    const float col = play.s().figure.col;
    EXPECT_FALSE(play.m().keyboard().empty()) << "the keys came while the figure moved";

    EXPECT_FALSE(play.pass());
    EXPECT_EQ(play.s().lastKey, "4");
    EXPECT_EQ(play.s().figure.col, col - 1);
    EXPECT_TRUE(play.m().keyboard().empty());
  }
}

// The poll that reads an accepted key also moves the spark into the figure's cell: the loop
// ends with the life lost and the key has no effect.
TEST(PlayLoopTest, ASparkHitDuringTheWaitDropsTheKeyReadInThatPoll) {
  PlayScenario play({kFloor}, 11, 10, 10);
  play.aimSpark(71, 74, 1, 0);  // one pixel left of cell (10, 10)
  play.s().pacing.tickDivider = 1;
  play.t.type("444446");  // five drained, the sixth read by the first poll
  EXPECT_EQ(play.pass(), PlayOutcome::LifeLost);
  EXPECT_EQ(play.s().lives, 5);
  EXPECT_TRUE(play.s().lifeLost);
  EXPECT_EQ(play.s().figure.col, 10);
  EXPECT_EQ(play.s().lastKey, "");
  EXPECT_TRUE(play.m().keyboard().empty());
}

// The spark takes a life while the figure walks into the level's last item: the level is done,
// and the life stays lost.
TEST(PlayLoopTest, TheLastItemEndsTheLevelEvenAfterASparkHit) {
  PlayScenario play({"          o", kFloor}, 10, 10, 10, "idle 6\n", false);
  play.aimSpark(74, 74, 0, 0);
  EXPECT_EQ(play.loop(), PlayOutcome::LevelDone);
  EXPECT_EQ(play.s().lives, 5);
  EXPECT_EQ(play.s().level.itemsTaken, 1);
  EXPECT_EQ(play.s().score, 1 + 1000);
}

}  // namespace
}  // namespace hoplark
