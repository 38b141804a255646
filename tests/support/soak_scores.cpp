/*
 * Writes a starting score table before a game and checks the file after it, both through the
 * game's own entry routines on a Machine without keys. The bytes prepareScores returns go back to
 * scoreFileFaults as the reference for a game that set no record; for one that did, the table in
 * memory is the reference.
 */
#include "support/soak_scores.h"

#include <fstream>
#include <iterator>
#include <string_view>

#include "game/score/score_file.h"
#include "hosts/headless/headless_host.h"
#include "machine/machine_port.h"
#include "platform/system_files.h"

namespace hoplark::testing {

namespace {

constexpr std::string_view kFile = "SCORES.DAT";

// Names as the name prompt leaves them: blanks at the ends, a comma, a double quote, none.
constexpr std::string_view kStoredNames[] = {
    "ALICE", "bob", "  lead", "trail  ", "a, b", "x\"y", "", "------------", "Zed Q", "12345678901",
};

// Nothing means the file did not open; an empty file gives an empty string instead.
std::optional<std::string> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A Machine on the folder with no keys, for writing and reading the file as the game does.
struct FileMachine {
  // The host is declared before the machine, which is built on it, so it is constructed first and
  // destroyed last.
  explicit FileMachine(const std::filesystem::path& folder)
      : host(HeadlessOptions{}), machine(host, [&folder] {
          MachineConfig config;
          config.folder = folder;
          config.files = &systemFiles();
          return config;
        }()) {}
  HeadlessHost host;
  MachinePort machine;
};

// Fifteen entries in no order, the best between 0 and 300 000, so that some games set a record.
HighScoreTable randomTable(std::mt19937& random) {
  HighScoreTable table;
  const float best = static_cast<float>(random() % 3001) * 100;
  for (HighScoreEntry& entry : table) {
    entry.entryName = kStoredNames[random() % std::size(kStoredNames)];
    entry.entryScore = static_cast<float>(random() % 3001) * 100;
    // Scores above the drawn best are cut down to it, and one random slot then gets it outright,
    // so the table's highest score is exactly best.
    if (entry.entryScore > best) entry.entryScore = best;
  }
  table[random() % table.size()].entryScore = best;
  return table;
}

}  // namespace

void clearFolder(const std::filesystem::path& folder) {
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    std::filesystem::remove_all(file.path());
  }
}

std::optional<std::string> prepareScores(const std::filesystem::path& folder,
                                         std::mt19937& random) {
  clearFolder(folder);
  const auto kind = random() % 20;
  // Of the 20 values, 0 to 4 leave no file, 5 to 7 write the blank table and 8 to 19 a random one.
  if (kind < 5) return std::nullopt;  // the game writes the blank table itself
  const HighScoreTable table = kind < 8 ? blankTable() : randomTable(random);
  FileMachine files(folder);
  files.machine.openOutput(kFile);
  for (const HighScoreEntry& entry : table) writeEntry(files.machine, entry);
  // Closed before readBytes opens the file on its own, so that the bytes returned are the finished
  // table.
  files.machine.closeFile();
  return readBytes(folder / kFile);
}

std::vector<std::string> scoreFileFaults(const std::filesystem::path& folder,
                                         const HighScoreTable* written,
                                         const std::optional<std::string>& before) {
  std::vector<std::string> faults;
  FileMachine files(folder);
  if (!files.machine.openInput(kFile)) return {"SCORES.DAT cannot be read after the game"};
  HighScoreTable table;
  const EntryCounts counts = readEntries(files.machine, table);
  files.machine.closeFile();
  // A table of 15 with 13 entries read gives 2 blank ones.
  if (const int blank = static_cast<int>(table.size()) - counts.read; blank > 0) {
    faults.push_back("SCORES.DAT: " + std::to_string(blank) + " entries read back blank");
  }
  if (written) {
    for (std::size_t i = 0; i < table.size(); ++i) {
      const HighScoreEntry& want = (*written)[i];
      if (table[i].entryName != want.entryName || table[i].entryScore != want.entryScore) {
        faults.push_back("SCORES.DAT entry " + std::to_string(i + 1) + " reads back as \"" +
                         table[i].entryName + "\" " + std::to_string(table[i].entryScore) +
                         ", written as \"" + want.entryName + "\" " +
                         std::to_string(want.entryScore));
      }
    }
  } else if (before && readBytes(folder / kFile) != before) {
    // Compared byte by byte, so a rewrite that parses to the same entries still counts as a
    // change. Without starting bytes there is nothing to compare.
    faults.push_back("SCORES.DAT changed in a game that set no record");
  }
  return faults;
}

}  // namespace hoplark::testing
