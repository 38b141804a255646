#include "game/score/high_scores.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "game/core/text_helpers.h"
#include "game/effects/tune_catalogue.h"
#include "game/score/score_file.h"
#include "machine/machine.h"

namespace hoplark {

namespace {

constexpr std::string_view kNewHighScore = "\x02 NEW HIGH SCORE \x02";
constexpr std::string_view kPracticeNote = "Practice game: no record is kept";
constexpr std::string_view kNamePrompt = "Please enter your name: ";
constexpr std::size_t kNameLength = 12;
constexpr float kFrameColour = 4;
constexpr float kTitleColour = 14;
constexpr float kListColour = 3;

// Writes the blank table. False when it could not be written (the reason in fileError). It holds
// nothing a power cut could lose, so the game does not wait for the disk to have it.
bool createDefaultScoreFile(Game& g) {
  g.m.closeFile();
  if (!g.m.openOutput(g.s.scoreFileName, TextFiles::Durability::Eventual)) return false;
  for (std::size_t i = 0; i < g.s.highScores.size(); ++i) {
    g.m.writeLine(kBlankName);
    g.m.writeNumber(0);
  }
  return g.m.closeFile();
}

// The reason of the last file failure, in brackets.
std::string because(const Game& g) {
  return " (" + (g.m.fileError().empty() ? g.s.scoreFileName : g.m.fileError()) + ")";
}

// A file that cannot be opened shows the blank table and the game goes on.
void reportBlankTable(Game& g, std::string_view what) {
  g.m.report("the high scores cannot be " + std::string(what) + because(g) +
             "; a blank table is shown");
}

// Fills the table from the file, writing the blank table first when there is none. Returns
// false when a file stands there that could not be read: it must not be written over. A
// practice game reads the file but never writes it.
bool loadTable(Game& g) {
  const std::string& name = g.s.scoreFileName;
  g.s.highScores = blankTable();
  if (!g.m.openInput(name)) {
    if (g.m.fileExists(name)) {
      reportBlankTable(g, "read");
      return false;
    }
    if (g.s.practiceLevel > 0) return false;
    if (!createDefaultScoreFile(g)) {
      reportBlankTable(g, "created");
      return true;
    }
    if (!g.m.openInput(name)) {
      reportBlankTable(g, "read");
      return true;
    }
  }
  const int unreadable = readEntries(g.m, g.s.highScores);
  g.m.closeFile();
  if (unreadable > 0) {
    g.m.report(name + ": " + std::to_string(unreadable) + " of the " +
               std::to_string(g.s.highScores.size()) +
               " entries could not be read and count as blank");
  }
  return true;
}

// Best first. Equal scores are never exchanged directly, which decides their order.
void sortTable(HighScoreTable& table) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    for (std::size_t j = i + 1; j < table.size(); ++j) {
      if (table[i].entryScore < table[j].entryScore) std::swap(table[i], table[j]);
    }
  }
}

void printEntry(Game& g, std::size_t i, std::string_view after) {
  const HighScoreEntry& entry = g.s.highScores[i];
  g.m.setCursor(static_cast<float>(i + 4), 10);
  g.m.printText(entry.entryName);
  g.m.tabTo(22);
  g.m.printNumber(entry.entryScore);
  g.m.printText(after, true);
}

void drawFrame(Game& g) {
  g.m.drawBox(68, 4, 236, 144, kFrameColour);
}

void showTable(Game& g) {
  g.m.setTextColour(kTitleColour);
  centerText(g, 2, "High Scores");
  g.m.setTextColour(kListColour);
  g.m.endLine();
  g.m.endLine();
  for (std::size_t i = 0; i < g.s.highScores.size(); ++i) printEntry(g, i, "  ");
  drawFrame(g);
  g.m.drawLine(68, 20, 236, 20, kFrameColour);
}

std::string askName(Game& g) {
  g.m.setTextColour(kTitleColour);
  centerText(g, 20, kNewHighScore);
  g.m.endLine();
  std::string newName = g.m.readText(kNamePrompt);
  if (newName.size() > kNameLength) newName.resize(kNameLength);
  return newName;
}

// Puts the new best on top, shows the table again and writes it whole.
void recordBest(Game& g, bool mayWrite) {
  HighScoreTable& table = g.s.highScores;
  std::string newName = askName(g);
  for (std::size_t i = table.size() - 1; i > 0; --i) table[i] = std::move(table[i - 1]);
  table[0] = {std::move(newName), g.s.score * 100};

  const bool opened = mayWrite && g.m.openOutput(g.s.scoreFileName);
  g.m.setTextColour(kTitleColour);
  for (std::size_t i = 0; i < table.size(); ++i) {
    printEntry(g, i, "   ");
    if (opened) writeEntry(g.m, table[i]);
  }
  // Longer rows may have painted over the frame's right edge.
  drawFrame(g);
  const bool saved = opened && g.m.closeFile();
  if (!mayWrite) {
    g.m.report("the new high score is not saved: " + g.s.scoreFileName +
               " could not be read and is left as it is");
  } else if (!saved) {
    g.m.report("the new high score could not be saved" + because(g));
  }
}

}  // namespace

void showHighScores(Game& g) {
  g.m.clearScreen();
  const bool mayWrite = loadTable(g);
  sortTable(g.s.highScores);
  g.m.playMusic(sounds::highScoreTune);
  showTable(g);
  drainKeys(g, 15);
  if (g.s.score * 100 > g.s.highScores[0].entryScore) {
    if (g.s.practiceLevel > 0) {
      g.m.setTextColour(kTitleColour);
      centerText(g, 20, kPracticeNote);
    } else {
      recordBest(g, mayWrite);
    }
  }
  waitForKey(g);
}

}  // namespace hoplark
