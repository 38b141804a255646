#include "game/score/high_scores.h"

#include <chrono>
#include <cstddef>
#include <memory>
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
// How long a game waits for another in the same folder to finish writing the table: first
// quietly, then once more after saying so.
constexpr std::chrono::milliseconds kFirstPatience{3000};
constexpr std::chrono::milliseconds kMorePatience{5000};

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

// Says what reading the table found, once a game: the table is read again each time it is
// shown, and the same fault said at every title would say nothing new.
void reportTable(Game& g, std::string text) {
  if (text == g.s.tableReportSaid) return;
  g.m.report(text);
  g.s.tableReportSaid = std::move(text);
}

// A file that cannot be opened shows the blank table and the game goes on.
void reportBlankTable(Game& g, std::string_view what) {
  reportTable(g, "the high scores cannot be " + std::string(what) + because(g) +
                     "; a blank table is shown");
}

std::string counted(int n, std::string_view one, std::string_view many) {
  return std::to_string(n) + (n == 1 ? std::string(one) : std::string(many));
}

// The entries that are not in the table as read: damaged ones and those past the file's end.
std::string faultsOf(const EntryCounts& counts, std::string_view joint) {
  std::string text;
  if (counts.unreadable > 0) text = std::to_string(counts.unreadable) + " could not be read";
  if (counts.unreadable > 0 && counts.missing > 0) text += joint;
  if (counts.missing > 0) text += counted(counts.missing, " is missing", " are missing");
  return text;
}

// Says what was not read; false for a file that holds something but not one entry that reads:
// it is no table of this game's, or is damaged past mending, and is never written over. An empty
// file, as a crash can leave, is a blank table.
bool judgeEntries(Game& g, const EntryCounts& counts) {
  const std::string& name = g.s.scoreFileName;
  const std::string size = std::to_string(g.s.highScores.size());
  if (counts.read == 0 && counts.unreadable > 0) {
    reportTable(g, name + ": not one of the " + size + " entries can be read (" +
                       faultsOf(counts, ", ") +
                       "); it is left as it is and a blank table is shown");
    return false;
  }
  if (counts.unreadable > 0 || counts.missing > 0) {
    reportTable(g, name + ": of the " + size + " entries, " + faultsOf(counts, " and ") +
                       "; they count as blank");
  }
  return true;
}

// The folder's lock, for reading the table and writing it again as one step; null when it
// could not be had (the reason said, with what is left undone).
std::unique_ptr<FolderLock> lockTable(Game& g, std::string_view undone) {
  LockAttempt attempt = g.m.lockFolder(kFirstPatience);
  if (!attempt.lock && attempt.busy) {
    g.m.report("another game is writing " + g.s.scoreFileName + "; waiting for it");
    attempt = g.m.lockFolder(kMorePatience);
  }
  if (!attempt.lock) g.m.report(std::string(undone) + " (" + attempt.failure + ")");
  return std::move(attempt.lock);
}

// Writes the blank table when no file stands there, under the folder's lock so that it cannot
// take the place of a table another game has just written.
bool createTableIfMissing(Game& g) {
  const std::unique_ptr<FolderLock> lock = lockTable(g, "the high scores are not created");
  if (!lock) return false;
  if (g.m.fileExists(g.s.scoreFileName)) return true;
  if (createDefaultScoreFile(g)) return true;
  reportBlankTable(g, "created");
  return false;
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
    if (!createTableIfMissing(g)) return true;
    if (!g.m.openInput(name)) {
      reportBlankTable(g, "read");
      return true;
    }
  }
  const EntryCounts counts = readEntries(g.m, g.s.highScores);
  g.m.closeFile();
  return judgeEntries(g, counts);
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

// The table as the file holds it now, best first, read again under the lock: another game may
// have written it since it was shown. False when a file stands there that cannot be read, or
// that holds not one entry that reads.
bool rereadTable(Game& g, HighScoreTable& table) {
  table = blankTable();
  if (!g.m.openInput(g.s.scoreFileName)) return !g.m.fileExists(g.s.scoreFileName);
  const EntryCounts counts = readEntries(g.m, table);
  g.m.closeFile();
  sortTable(table);
  return counts.read > 0 || counts.unreadable == 0;
}

// Places the entry below every one that is as good or better; false when all are.
bool placeEntry(HighScoreTable& table, HighScoreEntry entry) {
  std::size_t place = 0;
  while (place < table.size() && table[place].entryScore >= entry.entryScore) ++place;
  if (place == table.size()) return false;
  for (std::size_t i = table.size() - 1; i > place; --i) table[i] = std::move(table[i - 1]);
  table[place] = std::move(entry);
  return true;
}

// Shows the table with the new best in it and, when `write`, writes it whole; whether the file
// holds it now.
bool showAndWrite(Game& g, bool write) {
  const bool opened = write && g.m.openOutput(g.s.scoreFileName);
  g.m.setTextColour(kTitleColour);
  for (std::size_t i = 0; i < g.s.highScores.size(); ++i) {
    printEntry(g, i, "   ");
    if (opened) writeEntry(g.m, g.s.highScores[i]);
  }
  // Longer rows may have painted over the frame's right edge.
  drawFrame(g);
  return opened && g.m.closeFile();
}

// Places the new best in the table as the file holds it once the folder is locked, shows the
// table and writes it whole, all before the lock is let go: a game ending beside this one then
// keeps both records. A record not kept is said, and the program's exit status says so too.
void recordBest(Game& g, bool mayWrite) {
  HighScoreEntry entry{askName(g), g.s.score * 100};
  HighScoreTable table = g.s.highScores;
  std::unique_ptr<FolderLock> lock;
  if (mayWrite) {
    lock = lockTable(g, "the new high score could not be saved");
    if (lock) mayWrite = rereadTable(g, table);
  }
  if (!placeEntry(table, std::move(entry))) {
    g.s.recordLost = true;
    g.m.report("the new high score is not saved: " + std::to_string(table.size()) +
               " better ones were saved meanwhile");
    return;
  }
  g.s.highScores = std::move(table);
  g.s.recordLost = !showAndWrite(g, mayWrite && lock);
  if (!mayWrite) {
    g.m.report("the new high score is not saved: " + g.s.scoreFileName +
               " could not be read and is left as it is");
  } else if (lock && g.s.recordLost) {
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
