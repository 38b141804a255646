#include "game/score/score_file.h"

#include <string>
#include <system_error>
#include <utility>

#include "machine/machine.h"

namespace hoplark {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// A comma ends an unquoted item and blanks at either end of it are dropped; quotes keep them. A
// quoted item ends at the next double quote, so a name holding one is written as it stands.
bool needsQuotes(std::string_view name) {
  if (name.empty() || name.find('"') != std::string_view::npos) return false;
  return name.find(',') != std::string_view::npos || isBlank(name.front()) || isBlank(name.back());
}

// The name line of an entry.
std::string storedName(std::string_view name) {
  if (!needsQuotes(name)) return std::string(name);
  return '"' + std::string(name) + '"';
}

}  // namespace

HighScoreTable blankTable() {
  HighScoreTable table;
  for (HighScoreEntry& entry : table) entry = {std::string(kBlankName), 0};
  return table;
}

EntryCounts readEntries(Machine& m, HighScoreTable& table) {
  EntryCounts counts;
  bool atEnd = false;
  for (HighScoreEntry& entry : table) {
    std::string name;
    float score = 0;
    const ReadStatus nameRead = atEnd ? ReadStatus::EndOfFile : m.readItem(name);
    // A name too long for a line still has its score line after it, read to keep in step.
    const ReadStatus scoreRead =
        nameRead == ReadStatus::EndOfFile ? ReadStatus::EndOfFile : m.readItem(score);
    if (nameRead == ReadStatus::Ok && scoreRead == ReadStatus::Ok) {
      entry = {std::move(name), score};
      ++counts.read;
      continue;
    }
    atEnd = scoreRead == ReadStatus::EndOfFile;
    entry = {std::string(kBlankName), 0};
    ++(nameRead == ReadStatus::EndOfFile ? counts.missing : counts.unreadable);
  }
  return counts;
}

void writeEntry(Machine& m, const HighScoreEntry& entry) {
  m.writeLine(storedName(entry.entryName));
  m.writeNumber(entry.entryScore);
}

}  // namespace hoplark
