// The record screen: SCORES.DAT read, sorted and shown; a new best score asked for and saved.

#include "game/score/high_scores.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/score/score_file.h"
#include "game/score/score_files.h"
#include "support/folder_state.h"
#include "support/golden.h"
#include "support/screen_cells.h"
#include "support/test_game.h"

namespace hoplark {
namespace {

using testing::cellColours;
using testing::entryRow;
using testing::matchesGolden;
using testing::readBytes;
using testing::scoreFile;
using testing::scoreLines;
using testing::ScratchFolder;
using testing::testConfig;
using testing::TestGame;
using testing::textRows;
using testing::writeBytes;
namespace fs = std::filesystem;

using Entries = std::vector<std::pair<std::string, std::string>>;

// With no entries given, the helper still yields a full table of 15 blank entries. One entry is 12
// dashes and CR LF (14 bytes), then " 0 " and CR LF (5 bytes), so the file has 15 * 19 = 285
// bytes, the size asserted in the first test.
const std::string kBlankFile = scoreFile({});

// One showing of the record screen in `folder`, with the game's score and the keys typed.
struct RecordScreen {
  // The constructor does the whole showing, so a test only builds the object and then looks at
  // what is left. The script must hold enough keys to bring the screen to its end; the default is
  // the one Enter that closes it.
  explicit RecordScreen(const fs::path& folder, float score = 0,
                        const std::string& script = "idle Enter\n", int practiceLevel = 0)
      : t(script, testConfig(folder)) {
    t.machine.openScreen();
    t.s().scoreFileName = "SCORES.DAT";
    // The game's score counts hundreds of the number on the screen: 6 here is shown and saved as
    // 600, and 12345 as 1234500.
    t.s().score = score;
    t.s().practiceLevel = practiceLevel;
    status = t.runPart(showHighScores);
    // This is a copy taken after the first showing. A test that runs the screen again on the same
    // game must look at t.reports, because errors does not grow with it.
    errors = t.reports;
    rows = textRows(t.machine.screen());
  }
  // The 15 rows of the table as shown inside the frame.
  std::vector<std::string> tableRows() const {
    std::vector<std::string> table;
    // Screen rows count from 1 and the vector from 0, hence row - 1. Rows 4 to 18 are the 15
    // entries, and offset 9 with length 20 takes columns 10 to 29.
    for (int row = 4; row <= 18; ++row) table.push_back(rows[row - 1].substr(9, 20));
    return table;
  }

  TestGame t;
  int status = 0;
  std::vector<std::string> errors;
  std::vector<std::string> rows;
};

// The rows the screen shows for these entries, then blank entries up to 15.
std::vector<std::string> shownRows(const Entries& entries) {
  // The numbers here are given as the screen shows them, "900", while scoreFile is mostly given
  // them as the file holds them, " 900 " with a space on either side.
  std::vector<std::string> rows;
  for (const auto& [name, number] : entries) rows.push_back(entryRow(name, number));
  while (rows.size() < 15) rows.push_back(entryRow("------------", "0"));
  return rows;
}

TEST(HighScores, ShowsTheFileSorted) {
  // An empty bytesAfter means that the file must keep the bytes it had before the showing. Only a
  // case that expects other bytes, or wants them spelled out, fills it in.
  struct Case {
    const char* name;
    std::optional<std::string> file;  // none: no SCORES.DAT
    Entries shown;
    std::string bytesAfter;
  };
  // Three entries by hand and twelve blank ones make the full 15, so no entry counts as missing
  // and no report is expected. The scores come with and without a leading space, and the lines end
  // in LF alone.
  std::string handWritten = "Bob\n300\nAnn\n 900\nCy\n100\n";
  for (int i = 0; i < 12; ++i) handWritten += "------------\n0\n";
  // The sort is not stable, and two cases pin that down. With A 5, B 5, C 7, the 7 changes places
  // with the first entry, which carries A behind B and gives C, B, A. With only A 5 and B 5
  // nothing is exchanged, so A stays first.
  const Case cases[] = {
      {"no file: the blank table is written", std::nullopt, {}, kBlankFile},
      {"the blank table", kBlankFile, {}, kBlankFile},
      {"hand-edited, unsorted, LF line ends",
       handWritten,
       {{"Ann", "900"}, {"Bob", "300"}, {"Cy", "100"}},
       ""},
      {"two equal scores and nothing between: file order",
       scoreFile({{"A", " 5 "}, {"B", " 5 "}}),
       {{"A", "5"}, {"B", "5"}},
       ""},
      {"equal scores keep the order the exchanges give",
       scoreFile({{"A", " 5 "}, {"B", " 5 "}, {"C", " 7 "}}),
       {{"C", "7"}, {"B", "5"}, {"A", "5"}},
       ""},
      {"quoted names, numbers as the number text writes them",
       scoreFile({{"\"Smith, J\"", " 1200 "}, {"\"  Lee \"", " 1E+07 "}, {"Ng", "300"}}),
       {{"  Lee ", "1E+07"}, {"Smith, J", "1200"}, {"Ng", "300"}},
       ""},
  };
  ASSERT_EQ(kBlankFile.size(), 285u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    // Without file contents nothing is created, so the screen meets a folder in which SCORES.DAT
    // is missing.
    if (c.file) writeBytes(folder.scores(), *c.file);
    const RecordScreen screen(folder.path());
    EXPECT_EQ(screen.status, -1);
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(screen.errors.empty()) << screen.errors.front();
    EXPECT_EQ(screen.rows[1].substr(9, 20), "    High Scores     ");
    EXPECT_EQ(screen.tableRows(), shownRows(c.shown));
    EXPECT_EQ(screen.rows[19], std::string(40, ' ')) << "no record with score 0";
    // For the case without a file, bytesAfter is the blank table, so the file must have been
    // created. In the others the expected bytes equal the input, so a table sorted for the screen
    // must not be written back sorted.
    const std::optional<std::string> expected =
        c.bytesAfter.empty() ? c.file : std::optional<std::string>(c.bytesAfter);
    EXPECT_EQ(readBytes(folder.scores()), expected) << "the file is written only when missing";
    // The table in memory must be sorted too, not just the rows drawn, since its first entry is
    // the best score.
    EXPECT_EQ(screen.t.game.s.highScores[0].entryName,
              c.shown.empty() ? "------------" : c.shown[0].first);
  }
}

// A practice game shows the records and leaves SCORES.DAT as it was, or missing: a score that
// would be the best asks for no name and says it is not kept.
TEST(HighScores, APracticeGameShowsTheRecordsAndNeverWritesThem) {
  const struct {
    const char* name;
    std::optional<std::string> file;
    float score;
    Entries shown;
    bool note;
  } cases[] = {
      {"no file stays missing", std::nullopt, 0, {}, false},
      {"a new best is not recorded", scoreFile({{"Ann", " 900 "}}), 50, {{"Ann", "900"}}, true},
      {"a lower score changes nothing", scoreFile({{"Ann", " 900 "}}), 5, {{"Ann", "900"}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    if (c.file) writeBytes(folder.scores(), *c.file);
    // Scores 50 and 5 stand for 5000 and 500 against a best of 900, so only the first would be a
    // record. The script has a single key and no name: it is enough only if the practice game does
    // not stop to ask for one.
    const RecordScreen screen(folder.path(), c.score, "idle x\n", 2);
    EXPECT_EQ(screen.status, -1);
    EXPECT_TRUE(screen.errors.empty()) << screen.errors.front();
    EXPECT_EQ(screen.tableRows(), shownRows(c.shown));
    // Two missing optionals compare equal, so this one line covers both the file left unchanged
    // and the file that must stay missing.
    EXPECT_EQ(readBytes(folder.scores()), c.file);
    EXPECT_EQ(screen.rows[19].find("Practice game: no record is kept") != std::string::npos, c.note)
        << screen.rows[19];
    EXPECT_EQ(screen.rows[20].find("enter your name"), std::string::npos) << screen.rows[20];
  }
}

TEST(HighScores, TheBlankTablePicture) {
  ScratchFolder folder;
  const RecordScreen screen(folder.path());
  const Screen& shown = screen.t.machine.screen();
  EXPECT_EQ(cellColours(shown, 2, 14), std::set<int>{14});  // the title
  EXPECT_EQ(cellColours(shown, 4, 10), std::set<int>{3});   // a name
  EXPECT_EQ(cellColours(shown, 18, 23), std::set<int>{3});  // the last score
  // At these three x positions the lines at y 4, 20 and 144 are sampled. Further down, at y 100,
  // just the two outer positions are checked.
  for (int x : {68, 150, 236}) {
    EXPECT_EQ(shown.pixel(x, 4), 4);
    EXPECT_EQ(shown.pixel(x, 20), 4);
    EXPECT_EQ(shown.pixel(x, 144), 4);
  }
  EXPECT_EQ(shown.pixel(68, 100), 4);
  EXPECT_EQ(shown.pixel(236, 100), 4);
  EXPECT_TRUE(matchesGolden(shown, "high_scores_blank"));
}

TEST(HighScores, UnreadableEntriesCountAsBlank) {
  struct Case {
    const char* name;
    std::string file;
    Entries shown;
    const char* faults;  // what is said of the entries that did not read
  };
  // Two real entries are followed by 13 blank ones. The last line is " 0 " with CR LF, 5 bytes, so
  // cutting 5 bytes off the end takes away exactly the last score and leaves its name without a
  // number.
  const std::string full = scoreFile({{"Ann", " 900 "}, {"Bob", " 800 "}});
  // An entry whose name or score was begun counts as unreadable, and one of which nothing is there
  // counts as missing. In the file cut after "Bob", Ann reads, Bob is the 1 unreadable entry and
  // the other 13 are missing, which adds up to 15.
  const Case cases[] = {
      {"empty file: a blank table, as a crash can leave it", "", {}, "15 are missing"},
      {"last score line missing",
       full.substr(0, full.size() - 5),
       {{"Ann", "900"}, {"Bob", "800"}},
       "1 could not be read"},
      {"cut after a name line",
       "Ann\r\n 900 \r\nBob\r\n",
       {{"Ann", "900"}},
       "1 could not be read and 13 are missing"},
      {"cut inside a line",
       "Ann\r\n 900 \r\nBo",
       {{"Ann", "900"}},
       "1 could not be read and 13 are missing"},
      {"one entry whole, then nothing", "Ann\r\n 900 \r\n", {{"Ann", "900"}}, "14 are missing"},
      {"a score line that is no number",
       scoreFile({{"Ann", " 900 "}, {"Bob", " lots "}}),
       {{"Ann", "900"}},
       "1 could not be read"},
      {"a name longer than a line: read past, not kept; the entries after it stand",
       scoreFile({{"Ann", " 900 "}, {std::string(100000, 'x'), " 800 "}, {"Cy", " 700 "}}),
       {{"Ann", "900"}, {"Cy", "700"}},
       "1 could not be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    writeBytes(folder.scores(), c.file);
    const RecordScreen screen(folder.path());
    EXPECT_EQ(screen.status, -1) << screen.t.fatalMessage;
    EXPECT_EQ(screen.tableRows(), shownRows(c.shown));
    // This has to be an ASSERT, since the next check indexes the list and would read past its end
    // if there were no report.
    ASSERT_EQ(screen.errors.size(), 1u);
    EXPECT_EQ(screen.errors[0],
              "SCORES.DAT: of the 15 entries, " + std::string(c.faults) + "; they count as blank");
    EXPECT_EQ(readBytes(folder.scores()), c.file) << "the file is left as it is";
  }
}

// A file that holds something but not one entry that reads is no table of this game's (or one
// damaged past mending): the game goes on with a blank table, and a record set then is said to
// be lost rather than written over the file.
TEST(HighScores, AFileWithNoEntryThatReadsIsNeverWrittenOver) {
  std::string garbage;
  // The bytes come from a formula and not from a random generator, so they are the same in each
  // run and the report can be checked for exact counts, 5 and 10.
  for (int i = 0; i < 600; ++i) garbage += static_cast<char>((i * 37 + i / 7) % 256);
  struct Case {
    const char* name;
    std::string file;
    const char* faults;
  };
  const Case cases[] = {
      {"bytes of no table", garbage, "5 could not be read, 10 are missing"},
      {"a name and a score that is no number", "WEB\r\nlots\r\n",
       "1 could not be read, 14 are missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    writeBytes(folder.scores(), c.file);
    // The three script lines type the name, confirm it and close the screen. The score 1e6 is
    // shown times 100, as 1E+08, and beats the blank table, so the path that would save a record
    // is really taken.
    RecordScreen record(folder.path(), 1e6f, "idle \"Ann\"\nidle Enter\nidle Enter\n");
    EXPECT_EQ(record.status, -1) << record.t.fatalMessage;
    EXPECT_EQ(record.tableRows()[0], entryRow("Ann", "1E+08")) << "the record is shown";
    EXPECT_TRUE(record.t.s().recordLost);
    // The order of the reports is part of the check: first the failed read, then the record that
    // is not saved because of it.
    ASSERT_EQ(record.errors.size(), 2u);
    EXPECT_EQ(record.errors[0], "SCORES.DAT: not one of the 15 entries can be read (" +
                                    std::string(c.faults) +
                                    "); it is left as it is and a blank table is shown");
    EXPECT_EQ(record.errors[1],
              "the new high score is not saved: SCORES.DAT could not be read and is left as it is");
    EXPECT_EQ(readBytes(folder.scores()), c.file);
  }
}

TEST(HighScores, ADamagedTableIsSaidOnceAGame) {
  ScratchFolder folder;
  writeBytes(folder.scores(), "Ann\r\n 900 \r\n");
  // One Enter for each of the two showings. The object is not const because the second showing
  // runs on the same game, whose state must remember that the damage was already reported.
  RecordScreen screen(folder.path(), 0, "idle Enter\nidle Enter\n");
  EXPECT_EQ(screen.t.runPart(showHighScores), -1) << screen.t.fatalMessage;
  // The reports of the game itself are counted here, since screen.errors was copied before the
  // second showing and would stay at 1 in either case.
  EXPECT_EQ(screen.t.reports.size(), 1u) << "shown twice, said once";
}

// The score is in the game's unit, a hundredth of the numbers in the tables. The keys leave out
// the last Enter, which closes the screen and is added for each case by the loop.
struct RecordCase {
  const char* name;
  Entries before;
  float score;
  std::string keys;
  Entries after;  // none: no record
  bool redo;
};

TEST(HighScores, ANewBestScore) {
  const Entries ranked = {{"P1", " 500 "}, {"P2", " 400 "}, {"P3", " 300 "}, {"P4", " 200 "},
                          {"P5", " 100 "}, {"P6", " 90 "},  {"P7", " 80 "},  {"P8", " 70 "},
                          {"P9", " 60 "},  {"P10", " 50 "}, {"P11", " 40 "}, {"P12", " 30 "},
                          {"P13", " 20 "}, {"P14", " 10 "}, {"P15", " 5 "}};
  Entries shifted = {{"Ann", " 600 "}};
  // The new entry goes in front and the last of the 15 is left out, so P15 with 5 points drops off
  // and the table keeps its length.
  shifted.insert(shifted.end(), ranked.begin(), ranked.end() - 1);
  // A record must be strictly above the best entry: 5 gives 500, which does not beat 500, and
  // being above the second entry is not enough. In the scripts a doubled quote inside quotes types
  // one quote character, so the second answer in the comma case arrives as "Smith, J" with its
  // quotes and is read as one name.
  const RecordCase cases[] = {
      {"600 beats 500: the old 1 to 14 become 2 to 15", ranked, 6, "idle \"Ann\"\nidle Enter\n",
       shifted, false},
      {"equal to the best: no record", ranked, 5, "", {}, false},
      {"beats entry 2 only: no record", {{"Top", " 900 "}, {"Low", " 100 "}}, 5, "", {}, false},
      {"a name of 20 characters keeps 12",
       {},
       1,
       "idle \"ABCDEFGHIJ\"\nidle \"KLMNOPQRST\"\nidle Enter\n",
       {{"ABCDEFGHIJKL", " 100 "}},
       false},
      {"an unquoted comma asks again; in quotes it is kept",
       {},
       2,
       "idle \"Smith, J\"\nidle Enter\nidle \"\"\"Smith, J\"\"\"\nidle Enter\n",
       {{"\"Smith, J\"", " 200 "}},
       true},
      {"an empty name", {}, 3, "idle Enter\n", {{"", " 300 "}}, false},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const std::string before = scoreFile(c.before);
    writeBytes(folder.scores(), before);
    const RecordScreen screen(folder.path(), c.score, c.keys + "idle Enter\n");
    EXPECT_EQ(screen.status, -1) << screen.t.fatalMessage;
    EXPECT_TRUE(screen.errors.empty());
    // An empty list means no record, while an empty name is still a record, because that case
    // lists one entry whose name is "".
    const bool record = !c.after.empty();
    EXPECT_EQ(readBytes(folder.scores()), record ? scoreFile(c.after) : before);
    EXPECT_EQ(screen.rows[19].find("NEW HIGH SCORE") != std::string::npos, record);
    // rfind with position 0 can match only at the start of the row, so comparing its result with 0
    // asks whether the row begins with the text.
    EXPECT_EQ(screen.rows[20].rfind("Please enter your name: ", 0) == 0, record);
    bool redo = false;
    for (const std::string& row : screen.rows) redo |= row.rfind("Redo from start", 0) == 0;
    EXPECT_EQ(redo, c.redo);
    if (!record) continue;
    // What was written reads back as the table shown now.
    const RecordScreen again(folder.path());
    // The second showing runs with score 0, so it sets no record of its own and shows just what
    // the file holds. Comparing the entries as well as the rows catches a name or number that
    // changes on its way through the file.
    for (std::size_t i = 0; i < 15; ++i) {
      EXPECT_EQ(again.t.game.s.highScores[i].entryName, screen.t.game.s.highScores[i].entryName);
      EXPECT_EQ(again.t.game.s.highScores[i].entryScore, screen.t.game.s.highScores[i].entryScore);
    }
    EXPECT_EQ(again.tableRows(), screen.tableRows());
  }
}

TEST(HighScores, TheNewRecordPicture) {
  ScratchFolder folder;
  writeBytes(folder.scores(), scoreFile({{"Old", " 500 "}}));
  const RecordScreen screen(folder.path(), 12345, "idle \"Ann\"\nidle Enter\nidle Enter\n");
  const Screen& shown = screen.t.machine.screen();
  // The row fills all 40 cells: 10 spaces, 18 characters of message and 12 spaces. The string is
  // longer than 40 bytes, because each face takes three bytes in UTF-8.
  EXPECT_EQ(screen.rows[19],
            std::string(10, ' ') + "\u263B NEW HIGH SCORE \u263B" + std::string(12, ' '));
  EXPECT_EQ(screen.tableRows()[0], entryRow("Ann", "1234500"));
  EXPECT_EQ(screen.tableRows()[1], entryRow("Old", "500"));
  EXPECT_EQ(cellColours(shown, 4, 10), std::set<int>{14});  // the rows again, in yellow
  EXPECT_EQ(cellColours(shown, 20, 11), std::set<int>{14});
  // Cells are 8 pixels wide and high, so pixel (236, 28) lies in row 4, column 30, right beside
  // the 20 columns of the first entry. The seven digits of 1234500 make that entry the one to
  // reach the frame.
  EXPECT_EQ(shown.pixel(236, 28), 4) << "the frame drawn again over the long number";
  EXPECT_TRUE(matchesGolden(shown, "high_scores_new_record"));
}

// Whatever stands at SCORES.DAT that is no regular file is said once and treated as unreadable:
// the record is shown in a blank table, nothing waits on it, and nothing is written over it.
TEST(HighScores, WhatIsNoRegularFileIsShownBlankAndLeftAsItIs) {
  const struct {
    const char* name;
    // Returns false when the object cannot be made, as mknod fails for a user without the
    // privilege for it. The loop then passes over the case instead of failing.
    std::function<bool(const fs::path&)> make;
    const char* reason;
  } cases[] = {
      {"a folder with a file inside",
       [](const fs::path& p) {
         fs::create_directory(p);
         writeBytes(p / "inside", "kept");
         return true;
       },
       "Is a directory"},
      {"a FIFO", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; },
       "not a regular file"},
      {"a link to a device node that gives endless zeros",
       [](const fs::path& p) {
         // The link may be made before its target exists, as creating a symbolic link does not
         // look at what it points to.
         fs::create_symlink(p.parent_path() / "zero", p);
         return ::mknod((p.parent_path() / "zero").c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0;
       },
       "not a regular file"},
      {"a device node",
       [](const fs::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0; },
       "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    if (!c.make(folder.scores())) continue;
    // Taken after the object is made and before the screen runs, so the comparison at the end
    // shows a replaced object as well as an extra file. Reading the object itself would not do: a
    // FIFO without a writer blocks, and the zero device has no end.
    const std::vector<std::string> before = testing::folderState(folder.path());
    const RecordScreen screen(folder.path(), 6, "idle \"Ann\"\nidle Enter\nidle Enter\n");
    EXPECT_EQ(screen.status, -1) << screen.t.fatalMessage;
    EXPECT_EQ(screen.tableRows(), shownRows({{"Ann", "600"}})) << "the record is shown";
    ASSERT_EQ(screen.errors.size(), 2u);
    EXPECT_EQ(screen.errors[0], "the high scores cannot be read (SCORES.DAT: " +
                                    std::string(c.reason) + "); a blank table is shown");
    EXPECT_EQ(screen.errors[1],
              "the new high score is not saved: SCORES.DAT could not be read and is "
              "left as it is");
    EXPECT_EQ(testing::folderState(folder.path()), before);
    if (fs::is_directory(folder.scores())) {
      EXPECT_EQ(readBytes(folder.scores() / "inside"), "kept");
    }
  }
}

// Used both as user id and as group id.
constexpr uid_t kNobody = 65534;

// Whether a child can take on a user whom file permissions stop: root is not stopped by them.
bool permissionsCanBeTested() {
  // Any user but root is already stopped by file permissions, so no change of user is needed.
  if (::geteuid() != 0) return true;
  // The attempt is made in a child because giving up root cannot be undone, and the test process
  // still needs its rights. The group is changed first, since after setuid the process may no
  // longer change it. _Exit leaves without running the exit handlers or flushing the buffers
  // inherited from the parent.
  const pid_t child = ::fork();
  if (child == 0) std::_Exit(::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 ? 0 : 1);
  // If fork fails and there is nothing to wait for, status keeps this 1, which does not read as a
  // normal exit with code 0, so the answer is false.
  int status = 1;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// In the child of a death test: becomes a user whom file permissions stop, if need be, runs
// `body` and exits with its result.
void asUnprivilegedUser(const fs::path& folder, const std::function<int()>& body) {
  if (::geteuid() == 0) {
    // The folder is handed over while the process is still root. As its owner the new user can
    // then write in it and change its mode, which the read-only test does in its body.
    if (::chown(folder.c_str(), kNobody, kNobody) != 0) std::_Exit(90);
    // The codes 90 and 91 differ from the results of the body, so a failed preparation can be told
    // from a failed check.
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) std::_Exit(91);
  }
  std::_Exit(body());
}

// The screen run in the child: its stderr lines are passed on for the parent to match.
int recordAndReport(const fs::path& folder, const std::vector<std::string>& expectedRows) {
  const RecordScreen screen(folder, 6, "idle \"Ann\"\nidle Enter\nidle Enter\n");
  for (const std::string& line : screen.errors) std::cerr << line << '\n';
  // The parent sees only the exit code and stderr, so each check gets its own code: 2 when the
  // screen did not end normally, 3 when the table shown is wrong.
  if (screen.status != -1) return 2;
  if (screen.tableRows() != expectedRows) return 3;
  return 0;
}

TEST(HighScoresDeathTest, AReadOnlyFolderShowsTheRecordAndSaysTheSaveFailed) {
  if (!permissionsCanBeTested()) GTEST_SKIP() << "no user whom file permissions stop";
  ScratchFolder folder;
  // The statement runs in a child process, so the change of user does not reach the later tests.
  // The last argument is a regular expression matched against the child's stderr, which is why the
  // parentheses are escaped.
  EXPECT_EXIT(
      asUnprivilegedUser(folder.path(),
                         [&] {
                           ::chmod(folder.path().c_str(), 0555);
                           return recordAndReport(folder.path(), shownRows({{"Ann", "600"}}));
                         }),
      ::testing::ExitedWithCode(0),
      "the high scores cannot be created \\(SCORES.DAT: Permission denied\\); "
      "a blank table is shown\nthe new high score could not be saved "
      "\\(SCORES.DAT: Permission denied\\)\n");
  EXPECT_FALSE(fs::exists(folder.scores()));
}

TEST(HighScoresDeathTest, AFileThatCannotBeReadIsNotWrittenOver) {
  if (!permissionsCanBeTested()) GTEST_SKIP() << "no user whom file permissions stop";
  ScratchFolder folder;
  const std::string kept = scoreFile({{"Old", " 900 "}});
  // The file gets mode 0 while the folder stays writable for everyone. Renaming a new file over
  // the old one needs rights to the folder only, so the permissions would not prevent it: the
  // table survives because the game declines to save after a failed read.
  writeBytes(folder.scores(), kept);
  ::chmod(folder.scores().c_str(), 0);
  ::chmod(folder.path().c_str(), 0777);
  EXPECT_EXIT(
      asUnprivilegedUser(folder.path(),
                         [&] {
                           return recordAndReport(folder.path(), shownRows({{"Ann", "600"}}));
                         }),
      ::testing::ExitedWithCode(0),
      "the high scores cannot be read \\(SCORES.DAT: Permission denied\\); a "
      "blank table is shown\nthe new high score is not saved: SCORES.DAT could "
      "not be read and is left as it is\n");
  ::chmod(folder.scores().c_str(), 0644);
  // The mode was set back just before, as a parent that is not root could not read its own file
  // with mode 0.
  EXPECT_EQ(readBytes(folder.scores()), kept);
}

// The table written entry by entry in a child that is killed part way: SCORES.DAT is always
// whole, the old table until the new one is closed, the new one after.
TEST(HighScores, AKillDuringTheSaveLeavesATableWhole) {
  const std::string oldTable = scoreFile({{"Old", " 900 "}});
  HighScoreTable newTable = blankTable();
  // The comma in the name makes the saved line carry quotes, as the expected bytes further down
  // show, while the entry in memory has none.
  newTable[0] = {"New, one", 1000};
  ScratchFolder folder;
  // Runs in the child and does not return. SIGKILL cannot be caught, so no destructor or handler
  // gets to finish or tidy up the save. The exit codes 2, 3 and 4 mark a child that ended some
  // other way, which the WIFSIGNALED check then reports.
  const auto saveAndDie = [&](int entries, bool close) {
    TestGame t("", testConfig(folder.path()));
    if (!t.machine.openOutput("SCORES.DAT")) std::_Exit(2);
    for (int i = 0; i < entries; ++i) writeEntry(t.machine, newTable[i]);
    if (close && !t.machine.closeFile()) std::_Exit(3);
    ::kill(::getpid(), SIGKILL);
    std::_Exit(4);
  };
  struct Case {
    const char* name;
    int entries;
    bool close;
    bool newAfter;
  };
  // The third and fourth cases write the same 15 entries and differ only in closeFile, so they
  // show that closing, and not writing the last entry, is what puts the new table in place.
  const Case cases[] = {
      {"killed right after opening", 0, false, false},
      {"killed after 7 entries", 7, false, false},
      {"killed after all 15, before closing", 15, false, false},
      {"killed after closing", 15, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written again for each case, so that none depends on what the case before it left behind.
    writeBytes(folder.scores(), oldTable);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) saveAndDie(c.entries, c.close);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    const RecordScreen screen(folder.path());
    EXPECT_TRUE(screen.errors.empty());
    EXPECT_EQ(screen.t.game.s.highScores[0].entryName, c.newAfter ? "New, one" : "Old");
    EXPECT_EQ(readBytes(folder.scores()),
              c.newAfter ? scoreFile({{"\"New, one\"", " 1000 "}}) : oldTable);
    EXPECT_EQ(testing::folderState(folder.path()).size(), 1u) << "no temporary file is left";
  }
}

// Each round ends the saving child by one of the signals that end a run: the table stays whole,
// and SIGTERM, SIGINT or SIGHUP never leaves a temporary file beside it. kill -9 can leave one
// only when it lands between the two calls that name the new file and rename it over the table;
// that one is recognisably the game's, and counted.
TEST(HighScores, KillsAtRandomMomentsOfRepeatedSavesLeaveATableWholeAndNoTemporaryFile) {
  ScratchFolder folder;
  // Two different whole tables are saved in turn, so a mixture of both or a cut one equals neither
  // and is noticed.
  const std::string tables[2] = {scoreFile({{"Even", " 200 "}}), scoreFile({{"Odd", " 100 "}})};
  const int signals[] = {SIGKILL, SIGTERM, SIGINT, SIGHUP};
  const std::regex ours(R"(\.SCORES\.DAT\.hoplark-[0-9a-f]{12})");
  // Of the 40 rounds, every fourth uses SIGKILL, which makes 10. Up to 5 leftovers are accepted
  // over those rounds.
  int leftAfterKill = 0;
  writeBytes(folder.scores(), tables[0]);
  for (int round = 0; round < 40; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      TestGame t("", testConfig(folder.path()));
      // The loop has no end, so the child leaves it only by the signal and does not run on into
      // the parent's part of the test.
      for (int n = 0;; ++n) {
        HighScoreTable table = blankTable();
        table[0] = n % 2 == 0 ? HighScoreEntry{"Even", 200} : HighScoreEntry{"Odd", 100};
        t.machine.openOutput("SCORES.DAT");
        for (const HighScoreEntry& entry : table) writeEntry(t.machine, entry);
        t.machine.closeFile();
      }
    }
    ::usleep(static_cast<useconds_t>(1000 + (round * 7919) % 20000));
    // The wait before the signal runs from 1000 to 20999 microseconds and differs between rounds:
    // round 0 waits 1000, round 1 waits 8919 and round 3 waits 4757. The signal so lands at
    // different points of a save, or even before the first one.
    const int signal = signals[round % 4];
    ::kill(child, signal);
    int status = 0;
    ::waitpid(child, &status, 0);
    SCOPED_TRACE("round " + std::to_string(round));
    // The child must be seen to die of the signal itself. A handler that removed the temporary
    // file and then called exit would fail here.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    const std::optional<std::string> bytes = readBytes(folder.scores());
    // Which save was the last to finish is not known, so either table will do, but it must match
    // byte for byte.
    EXPECT_TRUE(bytes == tables[0] || bytes == tables[1]);
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      const std::string name = entry.path().filename();
      if (name == "SCORES.DAT") continue;
      EXPECT_EQ(signal, SIGKILL) << "left behind: " << name;
      EXPECT_TRUE(std::regex_match(name, ours)) << name;
      ++leftAfterKill;
      // Removed so that the following rounds do not find the same file again, count it twice or
      // blame it on another signal.
      fs::remove(entry.path());
    }
  }
  ::testing::Test::RecordProperty("temporary files left by 10 kills -9", leftAfterKill);
  // A file named all the while it is written would be left by nearly every kill -9.
  EXPECT_LE(leftAfterKill, 5)
      << "kills -9 land in the naming window far more often than they should";
}

}  // namespace
}  // namespace hoplark
