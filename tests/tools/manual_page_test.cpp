// The manual page written from the tables: every option and key in it, in the manual's markup.

#include "tools/manual_page.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "app/key_table.h"
#include "app/options.h"
#include "game/flow/levels.h"

namespace hoplark {
namespace {

// Covers the inline markup: option names turn bold, words in braces italic, and hyphens and
// backslashes are escaped.
TEST(ManualPage, TextInTheManualsMarkup) {
  // A full stop and a space end the line, but the point in 0.01 does not. A line that would then
  // begin with a dot gets \& before it, since the formatter would otherwise read .dot as a
  // request. A brace that is never closed stays as it is.
  const struct {
    const char* words;
    const char* text;
  } cases[] = {
      {"Plain words.", "Plain words."},
      {"Cannot be used with --scale.", "Cannot be used with \\fB\\-\\-scale\\fR."},
      {"Plays {FILE} into the game.", "Plays \\fIFILE\\fR into the game."},
      {"One. Two; three.", "One.\nTwo; three."},
      {"0.01 to 100, a-b, c\\d", "0.01 to 100, a\\-b, c\\ed"},
      {"One. .dot and 'quote", "One.\n\\&.dot and 'quote"},
      {"Not a {brace", "Not a {brace"},
      {"x--y stays", "x\\-\\-y stays"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(manualText(c.words), c.text) << c.words;
  }
}

TEST(ManualPage, ListsEveryOptionUnderItsGroup) {
  const std::string options = manualOptions(kLevelCount);
  for (const OptionRule& rule : optionRules()) {
    SCOPED_TRACE(rule.name);
    std::string name = "\\-\\-";
    for (char c : rule.name) name += c == '-' ? std::string("\\-") : std::string(1, c);
    // For a rule named start-time this looks for \-\-start\-time. The line end or the space and
    // quote after it keep a name from matching a longer one that begins the same way.
    const std::size_t at = options.find(name + (rule.value.empty() ? "\n" : " \""));
    // Stops the test here, because the searches below start from this position.
    ASSERT_NE(at, std::string::npos) << options;
    // The nearest .SS line above the option is the group it is listed under.
    const std::size_t heading = options.rfind(".SS ", at);
    EXPECT_EQ(options.substr(heading, options.find('\n', heading) - heading),
              ".SS " + std::string(optionGroupTitle(rule.group)));
    // Searched from the option onwards, so the same words under an earlier option do not count.
    EXPECT_NE(options.find(manualText(rule.manual), at), std::string::npos);
  }
  EXPECT_NE(options.find(".BR \\-h \", \" \\-\\-help\n"), std::string::npos);
  EXPECT_NE(options.find(".BI \\-\\-start\\-time \" HH:MM:SS[.cc]\"\n"), std::string::npos);
  EXPECT_NE(options.find(".B \\-\\-mute\n"), std::string::npos);
}

TEST(ManualPage, ListsEveryKey) {
  const std::string keys = manualKeys();
  // Only the description is looked for here; the markup of the key names is checked on the samples
  // below.
  for (const KeyRow& row : keyRows()) {
    EXPECT_NE(keys.find(manualText(row.manual)), std::string::npos) << row.manual;
  }
  EXPECT_NE(keys.find(".SS In the game\n.TP 24\n.BR \"keypad 4\" \", \" Left\n"), std::string::npos)
      << keys;
  EXPECT_NE(keys.find(".BR F11 \", \" Alt+Enter\n"), std::string::npos) << keys;
  EXPECT_LT(keys.find(".SS In the game"), keys.find(".SS In the window"));
  // The gamepad's buttons after the keys, the combination that leaves named.
  EXPECT_LT(keys.find(".SS In the window"), keys.find(".SS With a gamepad"));
  EXPECT_NE(keys.find(".B Back+Start\n"), std::string::npos) << keys;
}

TEST(ManualPage, FillsTheTemplate) {
  const std::string page = fillManualPage(
      ".TH X 6 \"X @VERSION@\"\n.SH OPTIONS\n@OPTIONS@\n.SH KEYS\n@KEYS@\n", "9.8.7", kLevelCount);
  // The expected page is built with the same functions, so this tests only where the texts go. A
  // mark's line is replaced together with its line break, as the texts bring their own.
  EXPECT_EQ(page, ".TH X 6 \"X 9.8.7\"\n.SH OPTIONS\n" + manualOptions(kLevelCount) + ".SH KEYS\n" +
                      manualKeys());
  // The first template has no @KEYS@, the second has @OPTIONS@ behind other text on its line; both
  // must be refused.
  EXPECT_THROW(fillManualPage(".SH OPTIONS\n@OPTIONS@\n", "1", kLevelCount), std::runtime_error);
  EXPECT_THROW(fillManualPage("x @OPTIONS@\n@KEYS@\n", "1", kLevelCount), std::runtime_error);
}

}  // namespace
}  // namespace hoplark
