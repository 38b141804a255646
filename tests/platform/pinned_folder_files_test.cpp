// The player's data folder held to what it was when the game made it ready: another user who
// swaps it during a game, between a new file's opening and its taking its place, or before the
// opening, gets nothing written through the swap, and the player's own files stay as they were.

#include "platform/pinned_folder_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>

#include "platform/system_files.h"
#include "support/files.h"
#include "support/scratch_folder.h"

namespace hoplark {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::ScratchFolder;
using testing::writeFile;

struct Swap {
  const char* name;
  // Done to the data folder `records`; `elsewhere` is a folder of the player's, holding a table.
  std::function<void(const fs::path& records, const fs::path& elsewhere)> swap;
  const char* said;  // empty: nothing changed, the file is written
};

const Swap kSwaps[] = {
    {"left as it was", [](const fs::path&, const fs::path&) {}, ""},
    {"moved away and a link to another folder put in its place",
     [](const fs::path& records, const fs::path& elsewhere) {
       fs::rename(records, records.string() + ".moved");
       fs::create_directory_symlink(elsewhere, records);
     },
     "is a link, not a folder; it is not followed"},
    {"moved away and another folder made at its name",
     [](const fs::path& records, const fs::path&) {
       fs::rename(records, records.string() + ".moved");
       fs::create_directory(records);
     },
     "is another folder than the one the game started with"},
    {"opened to everyone",
     [](const fs::path& records, const fs::path&) { fs::permissions(records, fs::perms::all); },
     "has had its permissions changed"},
};

// Writes "new" as SCORES.DAT through the pinned files, the swap done after the new file is
// opened when `afterOpening`, else before; whether it took its place, and the failure.
std::string writeThrough(const Swap& s, bool afterOpening, const fs::path& records,
                         const fs::path& elsewhere) {
  const IdentifiedFolder identified = identifyFolder(records);
  EXPECT_TRUE(identified.identity) << identified.failure;
  const PinnedFolderFiles files(systemFiles(), records, *identified.identity);
  if (!afterOpening) s.swap(records, elsewhere);
  std::string failure;
  std::unique_ptr<PendingFile> file = files.openOutput(records / "SCORES.DAT", failure);
  if (!file) return failure;
  if (afterOpening) s.swap(records, elsewhere);
  std::fputs("new", file->file());
  if (file->commit(PendingFile::Durability::Eventual)) return {};
  return file->failure();
}

TEST(PinnedFolderFiles, NothingIsWrittenThroughAFolderSwappedDuringTheGame) {
  for (const Swap& s : kSwaps) {
    for (const bool afterOpening : {false, true}) {
      SCOPED_TRACE(std::string(s.name) + (afterOpening ? ", after the opening" : ", before"));
      ScratchFolder scratch;
      const fs::path records = scratch / "hoplark";
      const fs::path elsewhere = scratch / "other";
      fs::create_directory(records);
      fs::permissions(records, fs::perms::owner_all);
      fs::create_directory(elsewhere);
      writeFile(records / "SCORES.DAT", "old");
      writeFile(elsewhere / "SCORES.DAT", "theirs");

      const std::string failure = writeThrough(s, afterOpening, records, elsewhere);
      EXPECT_EQ(readFile(elsewhere / "SCORES.DAT"), "theirs");
      if (*s.said == '\0') {
        EXPECT_EQ(failure, "");
        EXPECT_EQ(readFile(records / "SCORES.DAT"), "new");
        continue;
      }
      EXPECT_EQ(failure,
                "the folder " + records.string() + " " + s.said + "; nothing is written there");
      const fs::path moved = records.string() + ".moved";
      const fs::path players = fs::exists(moved) ? moved : records;
      EXPECT_EQ(readFile(players / "SCORES.DAT"), "old");
      EXPECT_EQ(std::distance(fs::directory_iterator(players), fs::directory_iterator()), 1)
          << "no new file left beside the table";
    }
  }
}

}  // namespace
}  // namespace hoplark
