#pragma once
// A small prepared level for play-loop scenarios: a few rows of tiles written as text, the game
// started up and the level started with the figure at rest on a chosen cell, then play passes
// run one by one with the keys of a key script.

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "game/effects/tune_catalogue.h"
#include "game/flow/sequence.h"
#include "game/flow/start_up.h"
#include "game/play/play_loop.h"
#include "game/play/play_pass.h"
#include "machine/machine_port.h"
#include "support/test_game.h"

namespace hoplark::testing {

// Level 1's lowest floor: a girder from column 2 to 39 with column 1 and 40 open.
inline const std::string kFloor = " ====================================== ";

struct Turn {
  std::optional<PlayOutcome> outcome;
  int keylessPasses = 0;  // passes after the key's pass that read no key
};

class PlayScenario {
 public:
  // `rows` become the playfield from `firstRow` down; every other cell is open space, except
  // for an item out of reach at (40, 1) that keeps the level going unless `spareItem` is off.
  PlayScenario(const std::vector<std::string>& rows, int firstRow, int col, int row,
               const std::string& script = "", bool spareItem = true)
      : t(script) {
    startUp(t.game);
    GameState& s = t.s();
    s.pacing.tickDivider = 10;  // speed 0
    for (int r = 1; r <= 25; ++r) s.level.playfield.setRow(r, std::string(40, ' '));
    for (std::size_t i = 0; i < rows.size(); ++i) {
      std::string text = rows[i];
      text.resize(40, ' ');
      s.level.playfield.setRow(firstRow + static_cast<int>(i), text);
    }
    if (spareItem) s.level.playfield.set(40, 1, kItem);
    s.level.startCol = static_cast<float>(col);
    s.level.startRow = static_cast<float>(row);
    s.bonus = 1000;
    startLevel(t.game);
    parkSpark(2, 2);
  }

  GameState& s() { return t.s(); }
  MachinePort& m() { return t.machine; }

  // A spark that stands still and never turns: no spark is spawned while it is on the screen.
  void parkSpark(float x, float y) { aimSpark(x, y, 0, 0); }
  // A turned spark at (x, y) that moves (dx, dy) a step.
  void aimSpark(float x, float y, float dx, float dy) {
    GameState& st = s();
    st.spark.active = true;
    st.spark.turned = true;
    st.spark.x = st.spark.prevX = x;
    st.spark.y = st.spark.prevY = y;
    st.spark.dx = dx;
    st.spark.dy = dy;
    m().saveRect(x, y, x + 1, y + 1, st.spark.background);
  }

  // One play pass; nothing when the next pass is to begin.
  std::optional<PlayOutcome> pass() {
    std::optional<PlayOutcome> outcome;
    ended = t.runPart([&](Game& g) { outcome = playPass(g); });
    EXPECT_EQ(ended, -1) << "the program ended during a pass";
    return outcome;
  }

  // The pass of one key and the passes of the jump or rope ride it starts, up to the next key wait.
  Turn turn() {
    Turn result;
    result.outcome = pass();
    while (!result.outcome && s().jumpState != 0 && ended == -1 && result.keylessPasses < 40) {
      result.outcome = pass();
      ++result.keylessPasses;
    }
    return result;
  }

  // The whole play loop, until it hands an outcome back.
  std::optional<PlayOutcome> loop() {
    std::optional<PlayOutcome> outcome;
    ended = t.runPart([&](Game& g) { outcome = playLoop(g); });
    return outcome;
  }

  std::size_t soundMark() { return t.machine.speaker().history().size(); }
  // Scheduled tones of this frequency since the mark.
  int tonesSince(std::size_t mark, float hz) {
    const auto& history = t.machine.speaker().history();
    int count = 0;
    for (std::size_t i = mark; i < history.size(); ++i) count += history[i].entry.hz == hz;
    return count;
  }
  int clicksSince(std::size_t mark) { return tonesSince(mark, sounds::stepClick.hz); }

  int pixel(int x, int y) const { return t.machine.screen().pixel(x, y); }
  // The figure's head (colour 15) and body (colour 4) stand where a figure at (px, py) has them.
  bool figureDrawnAt(float px, float py) const {
    const int x0 = static_cast<int>(px) - 8, y0 = static_cast<int>(py) - 16;
    return pixel(x0 + 4, y0 + 1) == 15 && pixel(x0 + 4, y0 + 4) == 4;
  }

  TestGame t;
  int ended = -1;
};

}  // namespace hoplark::testing
