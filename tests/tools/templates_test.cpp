// The templates' marks, and the number of levels said from the level data wherever the program
// and its package say it: --help, the manual page, the AppStream metainfo, the package's
// description.

#include "tools/templates.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <regex>
#include <string>

#include "game/flow/levels.h"
#include "support/files.h"
#include "support/scratch_folder.h"
#include "support/x_session.h"

namespace hoplark {
namespace {

using testing::readFile;

TEST(Templates, FillTheReleaseAndTheLevelsInWords) {
  const struct {
    int levels;
    const char* text;
  } cases[] = {{1, "One level, one; 1.2.3"},
               {4, "Four level, four; 1.2.3"},
               {10, "Ten level, ten; 1.2.3"},
               {11, "11 level, 11; 1.2.3"}};
  for (const auto& c : cases) {
    std::string text = "@LEVELS@ level, @levels@; @VERSION@";
    fillMarks(text, "1.2.3", c.levels);
    EXPECT_EQ(text, c.text) << c.levels;
  }
}

// The count as a text with a fixed number would say it, in words or digits (across a line break
// too), and its range.
std::regex fixedCount() {
  const std::string n = std::to_string(kLevelCount);
  return std::regex("\\b(" + countInWords(kLevelCount) + "|" + n +
                        ")\\s+levels\\b|\\b1\\s?(-|to)\\s?" + n + "\\b",
                    std::regex::icase);
}

// The sources of those texts leave the count to the level data: none says it itself.
TEST(LevelCount, NoSourceOfATextSaysItsOwn) {
  const std::filesystem::path checkout = HOPLARK_SOURCE_DIR;
  for (const char* source : {"src/app/options.cpp", "CMakeLists.txt", "docs/hoplark.6.in",
                             "data/org.hoplark.hoplark.metainfo.xml", "data/description.txt"}) {
    const std::string text = readFile(checkout / source);
    ASSERT_FALSE(text.empty()) << source;
    std::smatch found;
    EXPECT_FALSE(std::regex_search(text, found, fixedCount())) << source << ": " << found.str();
  }
}

TEST(LevelCount, EveryTextSaysTheLevelDataCount) {
#ifndef HOPLARK_BUILD_TEXTS
  GTEST_SKIP() << "this build writes no manual page or package texts";
#else
  const std::string n = std::to_string(kLevelCount);
  const std::string words = countInWords(kLevelCount);
  std::string capital = words;
  capital.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(capital.front())));
  const std::filesystem::path texts = HOPLARK_BUILD_TEXTS;
  const struct {
    const char* file;
    std::string says;
  } cases[] = {
      {"hoplark.6", capital + " levels are played"},
      {"hoplark.6", "levels 1 to " + n + "."},
      {"package-files/org.hoplark.hoplark.metainfo.xml", "each of the " + words + " levels"},
      {"package-files/description.txt", "each of the " + words},
  };
  for (const auto& c : cases) {
    const std::string text = readFile(texts / c.file);
    EXPECT_NE(text.find(c.says), std::string::npos) << c.file << " does not say: " << c.says;
    EXPECT_FALSE(std::regex_search(text, std::regex("@[A-Za-z_]+@"))) << c.file;
  }
  NEED_PROGRAM();
  testing::ScratchFolder folder;
  const testing::Outcome help = testing::runProgram({"--help"}, folder.path(), false);
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(std::regex_search(help.out, std::regex("\n  --level N .*\\(1-" + n + "\\)\n")))
      << help.out;
#endif
}

}  // namespace
}  // namespace hoplark
