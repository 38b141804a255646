#include "game/flow/level_data.h"

#include <algorithm>

#include "game/core/text_helpers.h"
#include "machine/machine.h"

namespace hoplark {

namespace {

constexpr LevelItem text(std::string_view t) {
  return {t, 0, false};
}

constexpr LevelItem number(float n) {
  return {{}, n, true};
}

// The stream in the order it is read: the title picture, each level's rows and its start cell,
// the end marker.
constexpr std::array<LevelItem, kLevelDataItems> streamOfItems() {
  std::array<LevelItem, kLevelDataItems> items{};
  std::size_t next = 0;
  for (std::string_view row : kTitlePicture) items[next++] = text(row);
  for (const LevelLayout& level : kLevels) {
    for (std::string_view row : level.rows) items[next++] = text(row);
    items[next++] = number(level.startCol);
    items[next++] = number(level.startRow);
  }
  items[next++] = text(kEndMarker);
  return items;
}

constexpr std::array<LevelItem, kLevelDataItems> kItems = streamOfItems();

// The item under the read cursor, which then moves on; the stream is never rewound.
const LevelItem& nextItem(Game& g) {
  if (g.s.level.dataCursor < 0 || g.s.level.dataCursor >= kLevelDataItems) g.m.fatal("Out of DATA");
  return kItems[static_cast<std::size_t>(g.s.level.dataCursor++)];
}

}  // namespace

const std::array<LevelItem, kLevelDataItems>& levelData() {
  return kItems;
}

std::string readLevelText(Game& g) {
  return std::string(nextItem(g).text);
}

float readLevelNumber(Game& g) {
  const LevelItem& item = nextItem(g);
  if (!item.isNumber) g.m.fatal("Syntax error");
  return item.number;
}

void skipLevels(Game& g, int levels) {
  for (int level = 0; level < levels; ++level) {
    for (int r = 1; r <= 25; ++r) readLevelText(g);
    readLevelNumber(g);
    readLevelNumber(g);
  }
}

Step readLevel(Game& g) {
  for (int r = 1; r <= 25; ++r) {
    g.s.level.rowText = readLevelText(g);
    if (g.s.level.rowText == kEndMarker) return Step::GameWon;
    g.s.level.playfield.setRow(r, g.s.level.rowText);
  }
  g.s.level.startCol = readLevelNumber(g);
  g.s.level.startRow = readLevelNumber(g);
  drainKeys(g, 15);
  g.s.bonus = 1000;
  return Step::LivesCheck;
}

}  // namespace hoplark
