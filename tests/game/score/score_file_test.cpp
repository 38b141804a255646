// SCORES.DAT entries written and read through the Machine's text files.

#include "game/score/score_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/score/score_files.h"
#include "support/test_game.h"

namespace hoplark {
namespace {

using testing::readBytes;
using testing::ScratchFolder;
using testing::testConfig;
using testing::TestGame;

// The entries pass through the game's own writer and reader, but the bytes in between are compared
// too, so an error that the two made alike would still show.
TEST(ScoreFile, AWrittenTableReadsBackTheSame) {
  struct Case {
    std::string name;
    std::string line;      // the name line written
    std::string readBack;  // the name read back
    float score;
    std::string scoreLine;
  };
  // A name is quoted when it holds a comma or has a blank at either end. A score has a space where
  // a minus sign would stand and a blank after it, so 600 gives " 600 " and -200 gives "-200 ".
  const std::vector<Case> cases = {
      {"Ann", "Ann", "Ann", 600, " 600 "},
      {"Smith, J", "\"Smith, J\"", "Smith, J", 1800, " 1800 "},
      {"  lead", "\"  lead\"", "  lead", 0, " 0 "},
      {"trail  ", "\"trail  \"", "trail  ", 100, " 100 "},
      {" ", "\" \"", " ", 5, " 5 "},
      {",", "\",\"", ",", 123456, " 123456 "},
      {"", "", "", 7, " 7 "},
      {"O\"Neil", "O\"Neil", "O\"Neil", 1e7f, " 1E+07 "},
      // A name holding a double quote cannot be quoted; blanks at its end do not survive.
      {"O\"Neil  ", "O\"Neil  ", "O\"Neil", 50, " 50 "},
      {"\x81"
       "ber \xe1",
       "\x81"
       "ber \xe1",
       "\x81"
       "ber \xe1",
       -200, "-200 "},
      {"------------", "------------", "------------", 0, " 0 "},
  };
  ScratchFolder folder;
  TestGame t("", testConfig(folder.path()));
  MachinePort& m = t.machine;
  HighScoreTable written = blankTable();
  std::string expectedBytes;
  // The 11 cases fill the first entries, and the other 4 of the 15 stay as blankTable() made them.
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (i < cases.size()) written[i] = {cases[i].name, cases[i].score};
    const std::string line = i < cases.size() ? cases[i].line : "------------";
    const std::string scoreLine = i < cases.size() ? cases[i].scoreLine : " 0 ";
    expectedBytes += line + "\r\n" + scoreLine + "\r\n";
  }
  ASSERT_TRUE(m.openOutput("SCORES.DAT"));
  for (const HighScoreEntry& entry : written) writeEntry(m, entry);
  // Closing comes before the byte comparison and before the same name is opened for input.
  ASSERT_TRUE(m.closeFile());
  EXPECT_EQ(readBytes(folder.scores()), expectedBytes);

  HighScoreTable read;
  ASSERT_TRUE(m.openInput("SCORES.DAT"));
  EXPECT_EQ(readEntries(m, read).read, 15);
  m.closeFile();
  for (std::size_t i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(i < cases.size() ? cases[i].name : "blank");
    // Compared with readBack, not with the name written, since O"Neil followed by two blanks comes
    // back without them.
    EXPECT_EQ(read[i].entryName, i < cases.size() ? cases[i].readBack : "------------");
    EXPECT_EQ(read[i].entryScore, written[i].entryScore);
  }
}

}  // namespace
}  // namespace hoplark
