// The three endings, each run from a prepared game: what they show, what they record and that
// each ends the program.

#include "game/flow/endings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/picture_files.h"
#include "game/flow/sequence.h"
#include "game/flow/start_up.h"
#include "machine/machine_port.h"
#include "support/files.h"
#include "support/scratch_folder.h"
#include "support/test_game.h"

namespace hoplark {
namespace {

using testing::readFile;
using testing::ScratchFolder;
using testing::testConfig;
using testing::TestGame;
using testing::writeFile;

std::vector<std::string> rowsOf(const std::string& dump) {
  std::vector<std::string> rows;
  std::istringstream in(dump);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  return rows;
}

// A text dump that is blank but for one row.
std::string dumpWithOnly(int row, const std::string& text) {
  std::string dump;
  for (int r = 1; r <= 25; ++r) dump += (r == row ? text : std::string(40, ' ')) + "\n";
  return dump;
}

// SCORES.DAT: a name line and a score line per entry, the rest blank.
std::string scoreFile(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string bytes;
  for (const auto& [name, score] : entries) bytes += name + "\r\n" + score + "\r\n";
  for (std::size_t i = entries.size(); i < 15; ++i) bytes += "------------\r\n 0 \r\n";
  return bytes;
}

// The best entry's row as the record screen shows it: the name from column 10, the number's
// digits from column 23.
std::string entryRow(const std::string& name, const std::string& digits) {
  return name + std::string(13 - name.size(), ' ') + digits;
}

const std::string kSmile = "\xE2\x98\xBB";  // character 2 of the screen font, in the dump

// The colour a palette index shows as on a freshly opened screen.
std::uint32_t shownColour(int index) {
  Screen screen;
  screen.open();
  screen.fillBox(0, 0, 0, 0, index);
  return shownPicture(screen).rgb[0];
}

// Every lit pixel of the picture is in `colour` and lies within the given box.
::testing::AssertionResult litOnlyIn(const Image& image, std::uint32_t colour, int x1, int y1,
                                     int x2, int y2) {
  const std::uint32_t black = shownColour(0);
  int lit = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t rgb = image.rgb[static_cast<std::size_t>(y * image.width + x)];
      if (rgb == black) continue;
      if (rgb != colour || x < x1 || x > x2 || y < y1 || y > y2) {
        return ::testing::AssertionFailure()
               << "pixel " << x << "," << y << " is " << std::hex << rgb;
      }
      ++lit;
    }
  }
  if (lit == 0) return ::testing::AssertionFailure() << "nothing is lit";
  return ::testing::AssertionSuccess();
}

// A game as the level cycle leaves it: started up, a picture with colour 2 in it, a score, the
// bonus countdown running and about to tick.
struct EndingFixture : ::testing::Test {
  ScratchFolder folder;
  std::unique_ptr<TestGame> t;

  void start(const std::string& script, float score) {
    t = std::make_unique<TestGame>(script, testConfig(folder.path()));
    startUp(t->game);
    t->machine.fillBox(0, 8, 319, 15, 2);
    t->s().score = score;
    t->s().bonus = 500;
    t->machine.enablePeriodicEvent();
    t->machine.emptyLoop(499'000);  // 9.98 s: the next tick is due within the ending
  }
};

TEST_F(EndingFixture, QuitShowsTheFarewellAloneAndRecordsNothing) {
  start("", 25);
  const std::string before = scoreFile({{"Kept", " 900 "}});
  writeFile(folder / "SCORES.DAT", before);

  EXPECT_EQ(t->runPart(gameQuit), kExitEnded);

  const std::string farewell =
      std::string(13, ' ') + kSmile + " Buh-Bye! " + kSmile + std::string(15, ' ');
  EXPECT_EQ(t->machine.screen().textDump(), dumpWithOnly(12, farewell));
  EXPECT_TRUE(litOnlyIn(shownPicture(t->machine.screen()), shownColour(14), 104, 88, 199, 95))
      << "yellow on row 12, columns 14 to 25";
  EXPECT_TRUE(t->machine.displayRestored());
  EXPECT_EQ(t->machine.speaker().queued(t->machine.now()), 0);
  EXPECT_EQ(readFile(folder / "SCORES.DAT"), before);
  EXPECT_TRUE(t->machine.speaker().history().empty()) << "no record screen, no tune";
}

struct RecordCase {
  const char* name;
  bool won;
  std::string fileBefore;
  std::string script;  // keys after the ending's own screens
  std::string fileAfter;
  std::string row4;  // the best entry as the record screen shows it, name and score
};

// score 12 is shown and stored as 1200.
const RecordCase kRecordCases[] = {
    {"GameOverNewBest", false, "", "idle \"Ann\"\nidle Enter\nidle x\n",
     scoreFile({{"Ann", " 1200 "}}), entryRow("Ann", "1200")},
    {"GameOverNotBest", false, scoreFile({{"Best", " 5000 "}, {"Low", " 100 "}}), "idle x\n",
     scoreFile({{"Best", " 5000 "}, {"Low", " 100 "}}), entryRow("Best", "5000")},
    {"WonNewBest", true, scoreFile({{"Old", " 1199 "}}), "idle \"Bo\"\nidle Enter\nidle x\n",
     scoreFile({{"Bo", " 1200 "}, {"Old", " 1199 "}}), entryRow("Bo", "1200")},
    {"WonEqualToBest", true, scoreFile({{"Same", " 1200 "}}), "idle x\n",
     scoreFile({{"Same", " 1200 "}}), entryRow("Same", "1200")},
};

void PrintTo(const RecordCase& c, std::ostream* os) {
  *os << c.name;
}

class EndingRecords : public EndingFixture, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(EndingRecords, ShowTheRecordScreenWithTheFinalScoreAndEndTheProgram) {
  const RecordCase& c = GetParam();
  if (!c.fileBefore.empty()) writeFile(folder / "SCORES.DAT", c.fileBefore);
  // The won screen: its dump, then the key that ends it.
  const std::string wonScreen = "idle text " + (folder / "won.txt").string() + "\nscreenshot " +
                                (folder / "won.png").string() + "\nidle y\n";
  start(c.won ? wonScreen + c.script : c.script, 12);
  if (c.won) t->type("123456789abcdef");  // typed ahead: none of them ends the won screen

  EXPECT_EQ(t->runPart(c.won ? gameWon : gameOver), kExitEnded) << t->fatalMessage;

  EXPECT_EQ(readFile(folder / "SCORES.DAT"), c.fileAfter);
  const std::vector<std::string> rows = rowsOf(t->machine.screen().textDump());
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_NE(rows[1].find("High Scores"), std::string::npos) << rows[1];
  EXPECT_NE(rows[3].find(c.row4), std::string::npos) << rows[3];
  EXPECT_FALSE(t->machine.periodicEventEnabled());
  EXPECT_EQ(t->s().bonus, 500) << "no bonus tick once an ending has begun";
  EXPECT_TRUE(t->machine.displayRestored());

  const Screen& screen = t->machine.screen();
  EXPECT_EQ(screen.displayStart(), 0);
  if (c.won) {
    const std::string won = std::string(11, ' ') + "*** YOU WON ***" + std::string(14, ' ');
    EXPECT_EQ(readFile(folder / "won.txt"), dumpWithOnly(12, won));
    const std::optional<Image> picture = readPng(folder / "won.png");
    ASSERT_TRUE(picture.has_value());
    EXPECT_TRUE(litOnlyIn(*picture, shownColour(15), 88, 88, 207, 95)) << "white on row 12";
    EXPECT_EQ(screen.paletteEntry(2), defaultPalette()[2]);
  } else {
    EXPECT_EQ(screen.paletteEntry(2), (Rgb6{0, 32, 0})) << "the record screen's colour 2";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EndingRecords, ::testing::ValuesIn(kRecordCases),
                         [](const ::testing::TestParamInfo<RecordCase>& param) {
                           return std::string(param.param.name);
                         });

// The won screen plays nothing: the only tune is the record screen's.
TEST_F(EndingFixture, WonScreenIsSilent) {
  start("idle y\nidle x\n", 0);
  EXPECT_EQ(t->runPart(gameWon), kExitEnded);
  const auto& history = t->machine.speaker().history();
  ASSERT_FALSE(history.empty());
  // highScoreTune: 14 staccato notes, each a tone and a rest; its first note G of octave 2.
  EXPECT_EQ(history.size(), 28u);
  EXPECT_NEAR(history.front().entry.hz, 392.0, 0.5);
}

}  // namespace
}  // namespace hoplark
