// Sequential text files: the score file's format, item reading, and the safe replace on writing,
// on the system's files as the program gives them; and a Machine given none.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "machine/text_files.h"
#include "platform/system_files.h"
#include "support/folder_state.h"

namespace hoplark {
namespace {

namespace fs = std::filesystem;

// Fixture that gives each test an empty folder of its own under the system's temporary directory.
// Tests reach it two ways: through TextFiles, which is under test, and through put, get and names,
// which use plain streams and directory listing, so that expected bytes are checked without
// relying on the code being tested.
class TextFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name together keep apart tests that run at the same time in several
    // processes.
    folder = fs::temp_directory_path() /
             ("hoplark-files-" + std::to_string(::getpid()) + "-" + info->name());
    // A run that was killed skips TearDown, and process ids come round again, so a leftover folder
    // is possible. The tests compare complete lists of names and need an empty start. Removing a
    // path that does not exist is no error.
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  void put(const std::string& name, const std::string& bytes) {
    // Binary mode keeps the line ends exactly as given. The unnamed stream is destroyed at the end
    // of the statement, which flushes and closes the file before the caller opens it.
    std::ofstream(folder / name, std::ios::binary) << bytes;
  }
  // A file that cannot be opened gives an empty string, the same as an empty file, so tests that
  // must tell the two apart also look at names().
  std::string get(const std::string& name) {
    std::ifstream in(folder / name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // The names in the folder, to see that no temporary file is left behind.
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path().filename());
    // Directory iteration has no fixed order; sorting lets the result be compared with a literal
    // list.
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path folder;
};

// Each of the 15 entries takes 14 bytes for the dashes and their line end and 5 for the number
// line, 19 in all, which makes 15 * 19 = 285 bytes.
std::string blankTable() {
  std::string bytes;
  for (int i = 0; i < 15; ++i) bytes += "------------\r\n 0 \r\n";
  return bytes;
}

TEST_F(TextFilesTest, ScoreTableRoundTrip) {
  // The entries cover a plain name, bytes above 127, an empty name, a fraction, a negative number,
  // and a number with more digits than are written. A number is followed by a blank, and a blank
  // stands where a minus sign would go: 600 becomes " 600 " but -250 becomes "-250 ".
  const std::vector<std::pair<std::string, float>> table = {
      {"Ann", 600}, {"------------", 0}, {"\x82l\x82na", 12345678}, {"", 1.5f}, {"Bo", -250}};
  TextFiles files(folder, &systemFiles());
  ASSERT_TRUE(files.openOutput("SCORES.DAT"));
  for (const auto& [name, score] : table) {
    files.writeLine(name);
    files.writeNumber(score);
  }
  ASSERT_TRUE(files.closeFile()) << files.error();
  EXPECT_EQ(get("SCORES.DAT"),
            "Ann\r\n 600 \r\n------------\r\n 0 \r\n\x82l\x82na\r\n 1.234568E+07 \r\n"
            "\r\n 1.5 \r\n"
            "Bo\r\n-250 \r\n");

  ASSERT_TRUE(files.openInput("SCORES.DAT")) << files.error();
  for (const auto& [name, score] : table) {
    std::string readName;
    // No score in the table is -1, so a read that reports Ok without storing a value is noticed.
    float readScore = -1;
    EXPECT_EQ(files.readItem(readName), ReadStatus::Ok);
    EXPECT_EQ(files.readItem(readScore), ReadStatus::Ok);
    EXPECT_EQ(readName, name);
    // Seven significant digits are written, so 12345678 goes out as 1.234568E+07 and comes back as
    // 12345680. The other scores come back exactly.
    EXPECT_EQ(readScore, score == 12345678 ? 12345680.0f : score);
  }
  std::string more;
  // The last line end closes the last item and does not begin an empty one.
  EXPECT_EQ(files.readItem(more), ReadStatus::EndOfFile);
  EXPECT_TRUE(files.closeFile());
}

TEST_F(TextFilesTest, BlankTableIsTheKnownBytes) {
  TextFiles files(folder, &systemFiles());
  ASSERT_TRUE(files.openOutput("SCORES.DAT"));
  for (int i = 0; i < 15; ++i) {
    files.writeLine("------------");
    files.writeNumber(0);
  }
  ASSERT_TRUE(files.closeFile());
  EXPECT_EQ(get("SCORES.DAT"), blankTable());
  EXPECT_EQ(get("SCORES.DAT").size(), 285u);
  EXPECT_EQ(names(), std::vector<std::string>{"SCORES.DAT"});
}

// Reads the whole file as alternating text and number items.
struct Item {
  std::string text;
  float number = 0;
  ReadStatus status;
};

// numbers and items run in parallel: entry i of numbers picks the kind of the i-th read, entry i
// of items gives its outcome. The test loops over items, so numbers must be at least as long.
struct ReadCase {
  const char* name;
  std::string bytes;
  std::vector<bool> numbers;  // which reads are number reads
  std::vector<Item> items;
};

// Besides plain items, the cases fix where reading resumes after a bad or odd one. "lots of 600"
// fails as a number but uses up its line, so the next read gives Bob. After a closing quote the
// rest up to the comma or line end is skipped: "tail" junk gives tail, then next. A blank ends a
// number but not a text, so 12 34 is two numbers while Ann Lee is one name.
const std::vector<ReadCase>& readCases() {
  using R = ReadStatus;
  static const std::vector<ReadCase> cases = {
      {"line feeds only",
       "Ann\n 600 \nBob\n 5\n",
       {false, true, false, true, false},
       {{"Ann", 0, R::Ok},
        {"", 600, R::Ok},
        {"Bob", 0, R::Ok},
        {"", 5, R::Ok},
        {"", 0, R::EndOfFile}}},
      {"lone carriage returns",
       "Ann\r 600\rBob",
       {false, true, false, false},
       {{"Ann", 0, R::Ok}, {"", 600, R::Ok}, {"Bob", 0, R::Ok}, {"", 0, R::EndOfFile}}},
      {"last line without line end",
       "Ann\r\n 600",
       {false, true, true},
       {{"Ann", 0, R::Ok}, {"", 600, R::Ok}, {"", 0, R::EndOfFile}}},
      {"short file", "Ann\r\n", {false, true}, {{"Ann", 0, R::Ok}, {"", 0, R::EndOfFile}}},
      {"empty file", "", {false, true}, {{"", 0, R::EndOfFile}, {"", 0, R::EndOfFile}}},
      {"garbage score line then the next entry",
       "Ann\r\nlots of 600\r\nBob\r\n 7 \r\n",
       {false, true, false, true},
       {{"Ann", 0, R::Ok}, {"", 0, R::NotANumber}, {"Bob", 0, R::Ok}, {"", 7, R::Ok}}},
      {"number glued to text",
       "600abc\r\n 1\r\n",
       {true, true},
       {{"", 0, R::NotANumber}, {"", 1, R::Ok}}},
      {"empty lines are empty items",
       "\r\n\r\nx",
       {false, true, false},
       {{"", 0, R::Ok}, {"", 0, R::Ok}, {"x", 0, R::Ok}}},
      {"blanks around texts", "  Ann Lee  \r\n", {false}, {{"Ann Lee", 0, R::Ok}}},
      {"comma separates items",
       "Smith, J\r\n1,2\r\n",
       {false, false, true, true},
       {{"Smith", 0, R::Ok}, {"J", 0, R::Ok}, {"", 1, R::Ok}, {"", 2, R::Ok}}},
      {"a blank ends a number",
       " 12 34\r\nz",
       {true, true, false},
       {{"", 12, R::Ok}, {"", 34, R::Ok}, {"z", 0, R::Ok}}},
      {"quoted texts",
       "\"a, b\"\r\n\"  x  \"  , y\r\n\"tail\" junk\r\nnext\r\n",
       {false, false, false, false, false},
       {{"a, b", 0, R::Ok},
        {"  x  ", 0, R::Ok},
        {"y", 0, R::Ok},
        {"tail", 0, R::Ok},
        {"next", 0, R::Ok}}},
      {"unclosed quote ends at the line end",
       "\"open, on\r\nnext",
       {false, false},
       {{"open, on", 0, R::Ok}, {"next", 0, R::Ok}}},
      {"an item of a whole line's 255 characters is read; one longer is dropped, not kept",
       std::string(255, 'a') + "\r\n" + std::string(256, 'b') + "\r\n\"" + std::string(300, 'c') +
           "\"\r\n" + std::string(1000, '7') + "\r\nnext\r\n",
       {false, false, false, true, false},
       {{std::string(255, 'a'), 0, R::Ok},
        {"", 0, R::TooLong},
        {"", 0, R::TooLong},
        {"", 0, R::NotANumber},
        {"next", 0, R::Ok}}},
      {"exponents",
       "1e3\r\n2D-1\r\n-.5\r\n",
       {true, true, true},
       {{"", 1000, R::Ok}, {"", 0.2f, R::Ok}, {"", -0.5f, R::Ok}}},
  };
  return cases;
}

TEST_F(TextFilesTest, ReadItems) {
  for (const ReadCase& c : readCases()) {
    SCOPED_TRACE(c.name);
    put("IN.TXT", c.bytes);
    TextFiles files(folder, &systemFiles());
    ASSERT_TRUE(files.openInput("IN.TXT")) << files.error();
    for (std::size_t i = 0; i < c.items.size(); ++i) {
      SCOPED_TRACE("item " + std::to_string(i + 1));
      // No expected item holds "?" or -1, so a read that leaves its variable alone fails the test.
      // This matters most for EndOfFile, NotANumber and TooLong, which must still set the text to
      // "" or the number to 0.
      Item got{"?", -1, ReadStatus::Ok};
      got.status = c.numbers[i] ? files.readItem(got.number) : files.readItem(got.text);
      EXPECT_EQ(got.status, c.items[i].status);
      if (c.numbers[i]) {
        EXPECT_EQ(got.number, c.items[i].number);
      } else {
        EXPECT_EQ(got.text, c.items[i].text);
      }
    }
    files.closeFile();
  }
}

TEST_F(TextFilesTest, OpenInputFailures) {
  fs::create_directory(folder / "SCORES.DAT");
  TextFiles files(folder, &systemFiles());
  EXPECT_FALSE(files.openInput("SCORES.DAT"));
  // The message must name the file, and for a folder also the reason; only fragments are matched,
  // leaving the rest of the wording free.
  EXPECT_NE(files.error().find("SCORES.DAT"), std::string::npos) << files.error();
  EXPECT_NE(files.error().find("directory"), std::string::npos) << files.error();
  EXPECT_FALSE(files.openInput("MISSING.DAT"));
  EXPECT_NE(files.error().find("MISSING.DAT"), std::string::npos) << files.error();
  std::string text;
  EXPECT_EQ(files.readItem(text), ReadStatus::EndOfFile);  // nothing is open
  EXPECT_TRUE(files.closeFile());
}

// What is no regular file is refused at once, without waiting on it or reading from it, and
// is neither read nor written over.
TEST_F(TextFilesTest, OnlyRegularFilesAreReadOrReplaced) {
  // A wrong open would show as a hang here: opening a FIFO for reading normally blocks until a
  // writer comes, and a device like /dev/zero never reaches an end.
  const struct {
    const char* name;
    // Puts the object at the given path and returns whether that worked.
    std::function<bool(const fs::path&)> make;
  } cases[] = {
      {"a FIFO no program writes to",
       [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
      {"a link to a device node",
       [](const fs::path& p) {
         fs::create_symlink(p.parent_path() / "zero", p);
         return ::mknod((p.parent_path() / "zero").c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0;
       }},
      {"a device node",
       [](const fs::path& p) {
         return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0;  // as /dev/zero
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The makers fail if their names already exist, so what the case before left, including the
    // node a link led to, has to go first.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Making a device node usually needs privileges; without them the case is skipped, not failed.
    if (!c.make(folder / "SCORES.DAT")) continue;
    // Taken after the object is made and compared after both refused opens, so a changed target or
    // a stray temporary file would show.
    const std::vector<std::string> before = testing::folderState(folder);
    TextFiles files(folder, &systemFiles());
    EXPECT_FALSE(files.openInput("SCORES.DAT"));
    EXPECT_EQ(files.error(), "SCORES.DAT: not a regular file");
    EXPECT_FALSE(files.openOutput("SCORES.DAT"));
    EXPECT_EQ(files.error(), "SCORES.DAT: not a regular file");
    EXPECT_EQ(testing::folderState(folder), before);
  }
}

TEST_F(TextFilesTest, OutputOverADirectoryFailsAndWritesNothing) {
  fs::create_directory(folder / "SCORES.DAT");
  TextFiles files(folder, &systemFiles());
  EXPECT_FALSE(files.openOutput("SCORES.DAT"));
  EXPECT_FALSE(files.error().empty());
  // With no output open the line is dropped quietly, and closeFile below still reports success.
  // The failure is told by openOutput alone.
  files.writeLine("lost");
  EXPECT_TRUE(files.closeFile());  // nothing was open
  EXPECT_EQ(names(), std::vector<std::string>{"SCORES.DAT"});
  EXPECT_TRUE(fs::is_empty(folder / "SCORES.DAT"));
}

TEST_F(TextFilesTest, OldFileStaysWholeUntilTheNewOneIsClosed) {
  put("SCORES.DAT", blankTable());
  TextFiles files(folder, &systemFiles());
  ASSERT_TRUE(files.openOutput("SCORES.DAT"));
  files.writeLine("Ann");
  files.writeNumber(600);
  EXPECT_EQ(get("SCORES.DAT"), blankTable());  // the new contents go to a file beside it
  EXPECT_EQ(names(), std::vector<std::string>{"SCORES.DAT"}) << "which has no name yet";
  files.abandon();
  EXPECT_EQ(get("SCORES.DAT"), blankTable());
  EXPECT_EQ(names(), std::vector<std::string>{"SCORES.DAT"});

  // The same object can be used again after abandon. The new contents replace the old whole: 5
  // bytes stand where 285 stood, with no tail of the old table.
  ASSERT_TRUE(files.openOutput("SCORES.DAT"));
  files.writeLine("Ann");
  ASSERT_TRUE(files.closeFile());
  EXPECT_EQ(get("SCORES.DAT"), "Ann\r\n");
  EXPECT_EQ(names(), std::vector<std::string>{"SCORES.DAT"});
}

TEST_F(TextFilesTest, ReplacedFileKeepsItsPermissions) {
  put("SCORES.DAT", blankTable());
  // Replacing puts a new file in the old one's place, so the permissions have to be carried over.
  // 0640 differs both from a private 0600 and from the 0644 that the common umask 022 gives, so
  // neither default can pass for it.
  fs::permissions(folder / "SCORES.DAT",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  TextFiles files(folder, &systemFiles());
  ASSERT_TRUE(files.openOutput("SCORES.DAT"));
  files.writeLine("Ann");
  ASSERT_TRUE(files.closeFile());
  EXPECT_EQ(fs::status(folder / "SCORES.DAT").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(TextFilesTest, UnfinishedOutputIsDroppedWhenTheFilesGo) {
  put("SCORES.DAT", blankTable());
  {
    // The inner block ends with the output still open, so the destructor has to act like abandon,
    // not like closeFile: half a table must not replace a whole one.
    TextFiles files(folder, &systemFiles());
    ASSERT_TRUE(files.openOutput("SCORES.DAT"));
    files.writeLine("half");
  }
  EXPECT_EQ(get("SCORES.DAT"), blankTable());
  EXPECT_EQ(names(), std::vector<std::string>{"SCORES.DAT"});
}

TEST_F(TextFilesTest, FailedRenameReportsAndCleansUp) {
  TextFiles files(folder, &systemFiles());
  // Nothing has the name yet, so opening succeeds; the obstacle comes later and only closeFile can
  // meet it.
  ASSERT_TRUE(files.openOutput("SCORES.DAT"));
  files.writeLine("Ann");
  // Something takes the name while the file is being written: a directory that is not empty.
  fs::create_directories(folder / "SCORES.DAT" / "inside");
  EXPECT_FALSE(files.closeFile());
  EXPECT_NE(files.error().find("SCORES.DAT"), std::string::npos) << files.error();
  EXPECT_EQ(names(), std::vector<std::string>{"SCORES.DAT"});
  EXPECT_TRUE(fs::is_directory(folder / "SCORES.DAT"));
}

// A full disk, made with a file size limit: the write fails, the old file stays.
TEST_F(TextFilesTest, FailedWriteKeepsTheOldFile) {
  // Written before the limit is set, since its 285 bytes would not fit under it.
  put("SCORES.DAT", blankTable());
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default SIGXFSZ ends the process. With it ignored, a write past the limit fails with an
  // error instead.
  auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit is lowered; the hard one stays, so the old value can be set again without
  // privileges. Each entry below takes 15 + 9 = 24 bytes, so the limit is passed in the fifth of
  // the 15 entries.
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

  TextFiles files(folder, &systemFiles());
  // Until the limit and the handler are restored, results are only stored. A failing ASSERT
  // returns from the test at once and would leave the whole process limited for the tests after
  // it.
  const bool opened = files.openOutput("SCORES.DAT");
  for (int i = 0; i < 15 && opened; ++i) {
    files.writeLine("a longer name");
    files.writeNumber(12345);
  }
  // The writes themselves report nothing here; an error in any of them has to come out when the
  // file is closed.
  const bool closed = files.closeFile();

  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);
  ASSERT_TRUE(opened);
  EXPECT_FALSE(closed);
  // Part of the system's text for EFBIG, "File too large", which shows that the limit caused the
  // failure.
  EXPECT_NE(files.error().find("large"), std::string::npos) << files.error();
  EXPECT_EQ(get("SCORES.DAT"), blankTable());
  EXPECT_EQ(names(), std::vector<std::string>{"SCORES.DAT"});
}

// A Machine the program gave no files finds none, reads none and writes none, and says why.
TEST_F(TextFilesTest, WithoutFilesNothingIsFoundReadOrWritten) {
  // The file does exist, so the refusals below come from the missing file access and not from a
  // missing file.
  put("SCORES.DAT", blankTable());
  TextFiles files(folder);
  EXPECT_FALSE(files.exists("SCORES.DAT"));
  EXPECT_FALSE(files.openInput("SCORES.DAT"));
  EXPECT_EQ(files.error(), "SCORES.DAT: the program gave this machine no files");
  EXPECT_FALSE(files.openOutput("SCORES.DAT"));
  EXPECT_EQ(files.error(), "SCORES.DAT: the program gave this machine no files");
  files.writeLine("lost");
  EXPECT_TRUE(files.closeFile());  // nothing was open
  EXPECT_EQ(get("SCORES.DAT"), blankTable());
  EXPECT_EQ(names(), std::vector<std::string>{"SCORES.DAT"});
}

TEST_F(TextFilesTest, OneFileAtATime) {
  put("A.TXT", "from a\r\n");
  TextFiles files(folder, &systemFiles());
  ASSERT_TRUE(files.openOutput("B.TXT"));
  files.writeLine("to b");
  ASSERT_TRUE(files.openInput("A.TXT"));  // closes B, keeping what was written
  // Read before any closeFile call, so it was openInput that finished B. Switching files keeps the
  // output, unlike abandon or destruction, which drop it.
  EXPECT_EQ(get("B.TXT"), "to b\r\n");
  std::string text;
  EXPECT_EQ(files.readItem(text), ReadStatus::Ok);
  EXPECT_EQ(text, "from a");
  // Input is open, so this line goes nowhere: A must still hold its old bytes after closing.
  files.writeLine("not while reading");
  EXPECT_TRUE(files.closeFile());
  EXPECT_EQ(get("A.TXT"), "from a\r\n");
}

}  // namespace
}  // namespace hoplark
