#pragma once
// SCORES.DAT: 15 entries, each a name line and a score line, read and written through the
// Machine's text files.

#include <string>
#include <string_view>

#include "game/core/game_state.h"

namespace hoplark {

// The records' file, in the folder the game keeps its files in (MachineConfig::folder).
inline constexpr const char* kScoreFileName = "SCORES.DAT";

inline constexpr std::string_view kBlankName = "------------";

HighScoreTable blankTable();

// What reading the table found: the entries that read, those the file holds that could not be
// read (a score that is no number, a name longer than a line, a line cut short) and those past
// its end. The three add up to the table's size.
struct EntryCounts {
  int read = 0;
  int unreadable = 0;
  int missing = 0;
};

// Reads the 15 entries from the open input file. An entry that cannot be read, or that the file
// does not hold, is blank.
EntryCounts readEntries(Machine& m, HighScoreTable& table);

// Writes one entry to the open output file. A name holding a comma or beginning or ending with
// blanks is put in double quotes, so that it reads back as itself; other names, and any that
// holds a double quote, stand as they are.
void writeEntry(Machine& m, const HighScoreEntry& entry);

}  // namespace hoplark
