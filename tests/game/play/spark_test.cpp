// The homing spark: spawning, creeping, the turn, the hit, the divider and leaving the field.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "game/play/spark.h"
#include "machine/random.h"
#include "machine/rounding.h"
#include "support/test_game.h"

namespace hoplark {
namespace {

using testing::TestGame;

constexpr std::uint32_t kSeed = 1;  // the seed of testConfig

struct Pixel {
  int x, y;
};

// A screen with a busy background, the player in cell (20, 12) and a generator mirrored in the
// test.
class SparkField {
 public:
  SparkField() {
    m.openScreen();
    m.seedRandom(0);
    mirror.seed(kSeed);
    // A background in which every pixel differs from its neighbours, so a misplaced restore shows.
    for (int y = 0; y < Screen::kHeight; ++y) {
      for (int x = 0; x < Screen::kWidth; ++x) {
        const auto colour = static_cast<float>(1 + (x * 3 + y * 5) % 13);
        m.drawLine(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x),
                   static_cast<float>(y), colour);
      }
    }
    background = picture();
    s.figure.col = 20;
    s.figure.row = 12;
    s.figure.px = 160;
    s.figure.py = 96;
    s.lives = 6;
    s.stepClickOn = true;
  }

  std::vector<std::uint8_t> picture() const {
    const auto pixels = m.screen().pixels();
    return {pixels.begin(), pixels.end()};
  }

  // Pixels that differ from the background.
  std::vector<Pixel> changedPixels() const {
    std::vector<Pixel> changed;
    const std::vector<std::uint8_t> now = picture();
    for (int i = 0; i < Screen::kWidth * Screen::kHeight; ++i) {
      if (now[i] != background[i]) changed.push_back({i % Screen::kWidth, i / Screen::kWidth});
    }
    return changed;
  }

  // Moves the Machine's generator on, draw by draw, until the next `count` draws fit.
  void skipToDraws(int count, const std::function<bool(const std::vector<float>&)>& fits) {
    std::vector<float> window;
    for (int i = 0; i < count; ++i) window.push_back(mirror.unit());
    while (!fits(window)) {
      m.randomUnit();
      window.erase(window.begin());
      window.push_back(mirror.unit());
    }
    ahead = window;
  }

  // The next draw creates a spark on `side` (0 left, 1 top) at `pick` of its `range` positions.
  void skipToSpawn(int side, float range, int pick) {
    skipToDraws(3, [&](const std::vector<float>& u) {
      return floorReal(u[0] * 500) == 99 && floorReal(u[1] * 2) == static_cast<float>(side) &&
             floorReal(u[2] * range) == static_cast<float>(pick);
    });
  }

  // The next `count` spawn attempts fail.
  void skipToFailedAttempts(int count) {
    skipToDraws(count, [](const std::vector<float>& u) {
      for (float v : u) {
        if (floorReal(v * 500) == 99) return false;
      }
      return true;
    });
  }

  // How many of the draws found by skipToDraws the game has used: the next draw tells.
  int drawsUsed() {
    const float next = m.randomUnit();
    for (std::size_t i = 0; i < ahead.size(); ++i) {
      if (next == ahead[i]) return static_cast<int>(i);
    }
    return next == mirror.unit() ? static_cast<int>(ahead.size()) : -1;
  }

  // An active spark at (x, y), its background saved as the game saves it.
  void placeSpark(float x, float y, float dx, float dy, bool turned) {
    s.spark.active = true;
    s.spark.x = s.spark.prevX = x;
    s.spark.y = s.spark.prevY = y;
    s.spark.dx = dx;
    s.spark.dy = dy;
    s.spark.turned = turned;
    m.saveRect(x, y, x + 1, y + 1, s.spark.background);
  }

  std::vector<float> tonesHz() {
    std::vector<float> hz;
    for (const auto& scheduled : t.machine.speaker().history()) {
      if (scheduled.entry.hz > 0) hz.push_back(scheduled.entry.hz);
    }
    return hz;
  }

  TestGame t;
  MachinePort& m = t.machine;
  GameState& s = t.s();
  Game& g = t.game;
  Random mirror;
  std::vector<float> ahead;
  std::vector<std::uint8_t> background;
};

void expectSquareAt(const std::vector<Pixel>& changed, int x, int y) {
  ASSERT_EQ(changed.size(), 4u);
  for (const Pixel& p : changed) {
    EXPECT_TRUE(p.x == x || p.x == x + 1) << p.x;
    EXPECT_TRUE(p.y == y || p.y == y + 1) << p.y;
  }
}

struct SpawnCase {
  const char* name;
  int side;
  float range;
  int pick;
  bool staysActive;
  float x, y;  // after the first step
};

TEST(Spark, SpawnsAtTheEdgesAndLeavesAtOnceFromTheFarEnds) {
  const SpawnCase cases[] = {
      {"left edge, highest", 0, 180, 0, true, 2.2f, 2},
      {"left edge, lowest (y 181)", 0, 180, 179, false, 0, 0},
      {"top edge, leftmost", 1, 290, 0, true, 2, 2.2f},
      {"top edge, rightmost (x 291)", 1, 290, 289, false, 0, 0},
  };
  for (const SpawnCase& c : cases) {
    SCOPED_TRACE(c.name);
    SparkField f;
    f.skipToSpawn(c.side, c.range, c.pick);
    sparkTick(f.g, SparkDivider::Skipped);
    EXPECT_EQ(f.drawsUsed(), 3);
    EXPECT_EQ(f.s.spark.active, c.staysActive);
    EXPECT_FLOAT_EQ(f.s.spark.x, c.x);
    EXPECT_FLOAT_EQ(f.s.spark.y, c.y);
    EXPECT_FALSE(f.s.spark.turned);
    EXPECT_TRUE(f.tonesHz().empty());
    if (c.staysActive) {
      expectSquareAt(f.changedPixels(), 2, 2);
      for (const Pixel& p : f.changedPixels()) EXPECT_EQ(f.m.screen().pixel(p.x, p.y), 15);
    } else {
      EXPECT_TRUE(f.changedPixels().empty()) << "drawn and erased in the same call";
      EXPECT_EQ(f.s.spark.prevX, 0);
      EXPECT_EQ(f.s.spark.prevY, 0);
    }
  }
}

struct InLineCase {
  const char* name;
  int side;
  float range;
  int pick;
  float dx, dy;
  int stepsToHit;  // further steps after the first until the spark enters the player's cell
};

TEST(Spark, ASparkInLineTurnsInItsFirstStepAndRacesToThePlayer) {
  // The player stands in cell (20, 12): pixels x 152-159, y 88-95.
  const InLineCase cases[] = {
      {"left edge in the player's row", 0, 180, 86, 1, 0, 150},
      {"top edge in the player's column", 1, 290, 150, 0, 1, 86},
  };
  for (const InLineCase& c : cases) {
    SCOPED_TRACE(c.name);
    SparkField f;
    f.skipToSpawn(c.side, c.range, c.pick);
    sparkTick(f.g, SparkDivider::Skipped);
    EXPECT_TRUE(f.s.spark.turned);
    EXPECT_EQ(f.s.spark.dx, c.dx);
    EXPECT_EQ(f.s.spark.dy, c.dy);
    EXPECT_EQ(f.tonesHz(), (std::vector<float>{400, 1000}));
    const float startX = f.s.spark.x, startY = f.s.spark.y;
    int steps = 0;
    while (!f.s.lifeLost && steps < 400) {
      sparkTick(f.g, SparkDivider::Skipped);
      ++steps;
    }
    EXPECT_EQ(steps, c.stepsToHit);
    EXPECT_EQ(f.s.lives, 5);
    EXPECT_FLOAT_EQ(f.s.spark.x, startX + c.dx * static_cast<float>(steps));
    EXPECT_FLOAT_EQ(f.s.spark.y, startY + c.dy * static_cast<float>(steps));
  }
}

struct FlightCase {
  const char* name;
  float x, y, dx, dy;
  int steps;
  bool hits;
  bool staysActive;
};

TEST(Spark, ATurnedSparkFliesStraightAndOnlyThePlayersCellCounts) {
  // The player stands in cell (20, 12); the cell above it, where the head is drawn, is (20, 11).
  const FlightCase cases[] = {
      {"through the cell above the figure", 140, 84, 1, 0, 30, false, true},
      {"through the player's cell", 140, 92, 1, 0, 30, true, true},
      {"down the column beside the player", 164, 60, 0, 1, 50, false, true},
      {"off the right edge after the player left its row", 280, 108, 1, 0, 11, false, false},
      {"off the left edge", 3, 108, -1, 0, 2, false, false},
      {"off the top edge", 100, 3, 0, -1, 2, false, false},
      {"off the bottom edge", 100, 178, 0, 1, 3, false, false},
  };
  for (const FlightCase& c : cases) {
    SCOPED_TRACE(c.name);
    SparkField f;
    f.placeSpark(c.x, c.y, c.dx, c.dy, 1);
    for (int i = 0; i < c.steps && !f.s.lifeLost; ++i) sparkTick(f.g, SparkDivider::Skipped);
    EXPECT_EQ(f.s.lifeLost, c.hits);
    EXPECT_EQ(f.s.spark.active, c.staysActive);
    EXPECT_TRUE(f.tonesHz().empty() || c.hits) << "a spark turns at most once";
    if (!c.staysActive) {
      EXPECT_TRUE(f.changedPixels().empty()) << "the square is erased at the edge";
      EXPECT_EQ(f.s.spark.x, 0);
      EXPECT_EQ(f.s.spark.y, 0);
    } else if (!c.hits) {
      EXPECT_FLOAT_EQ(f.s.spark.x, c.x + c.dx * static_cast<float>(c.steps));
      EXPECT_FLOAT_EQ(f.s.spark.y, c.y + c.dy * static_cast<float>(c.steps));
      expectSquareAt(f.changedPixels(), roundInt(f.s.spark.x), roundInt(f.s.spark.y));
    }
  }
}

TEST(Spark, ACreepingSparkTurnsTowardThePlayerOnce) {
  SparkField f;
  f.placeSpark(150.2f, 34, 0.2f, 0, 0);  // row 5, column 19, creeping right
  int steps = 0;
  while (!f.s.spark.turned && steps < 100) {
    sparkTick(f.g, SparkDivider::Skipped);
    ++steps;
  }
  EXPECT_EQ(steps, 7);  // at x 151.6, which rounds into column 20
  EXPECT_EQ(f.s.spark.dx, 0);
  EXPECT_EQ(f.s.spark.dy, 1);  // the player is below
  EXPECT_EQ(f.tonesHz(), (std::vector<float>{400, 1000}));
  // Reaching the player's row in the player's column is a hit, not a second turn.
  for (int i = 0; i < 60 && !f.s.lifeLost; ++i) sparkTick(f.g, SparkDivider::Skipped);
  EXPECT_TRUE(f.s.lifeLost);
  const std::vector<float> tones = f.tonesHz();
  ASSERT_GE(tones.size(), 2u);
  EXPECT_EQ(std::vector<float>(tones.begin(), tones.begin() + 2), (std::vector<float>{400, 1000}));
}

TEST(Spark, TheDividerHoldsBackOnlyTheKeyWaitsCalls) {
  struct Case {
    const char* name;
    SparkDivider divider;
    std::vector<bool> moves;  // whether each call moved the spark
  };
  const Case cases[] = {
      {"key wait, divider 4",
       SparkDivider::Applied,
       {false, false, false, true, false, false, false, true}},
      {"figure step", SparkDivider::Skipped, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SparkField f;
    f.s.pacing.tickDivider = 4;
    f.placeSpark(40, 40, 1, 0, 1);
    for (std::size_t i = 0; i < c.moves.size(); ++i) {
      const float before = f.s.spark.x;
      sparkTick(f.g, c.divider);
      EXPECT_EQ(f.s.spark.x != before, c.moves[i]) << "call " << i + 1;
    }
  }
}

TEST(Spark, AfterALostLifeOrALevelDrawTheOldSquareStays) {
  struct Case {
    const char* name;
    bool figureReset, lifeLost;
    bool activeAfter;
  };
  const Case cases[] = {
      {"first figure draw of a level", 1, 0, 0},
      {"life lost: every call a spawn attempt, the spark frozen", 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SparkField f;
    f.placeSpark(100, 50, 1, 0, 1);
    sparkTick(f.g, SparkDivider::Skipped);  // drawn at (101, 50)
    f.s.figure.reset = c.figureReset;
    f.s.lifeLost = c.lifeLost;
    f.skipToFailedAttempts(3);
    for (int i = 0; i < 3; ++i) sparkTick(f.g, SparkDivider::Skipped);
    EXPECT_EQ(f.drawsUsed(), 3) << "every call is a spawn attempt";
    EXPECT_EQ(f.s.spark.active, c.activeAfter);
    EXPECT_EQ(f.s.spark.x, 101);
    expectSquareAt(f.changedPixels(), 101, 50);
  }
}

}  // namespace
}  // namespace hoplark
