// The window's table of compositions: only those that make one character of code page 437 are
// kept, and the lines kept are the X table's own.

#include "tools/compose_subset.h"

#include <gtest/gtest.h>

#include <string>

namespace hoplark {
namespace {

// The whole output is compared, so the heading, the order of the lines and their tabs, keysyms and
// trailing comments all count.
TEST(ComposeSubset, KeepsTheCompositionsOfCodePage437Only) {
  // Five compositions are dropped, each for its own reason: two results lie outside code page 437
  // or use the escape \x41, one is two pound signs (each in the code page, but together two
  // characters), and one has no closing quote. The escaped quote and backslash are kept, still
  // escaped as in the table.
  const std::string table =
      "# UTF-8 (Unicode) compose sequences\n"
      "include \"%L\"\n"
      "\n"
      "<dead_acute> <e>\t\t\t: \"\xC3\xA9\"\teacute # LATIN SMALL LETTER E WITH ACUTE\n"
      "<dead_acute> <c>\t\t\t: \"\xC4\x87\"\tcacute # not in code page 437\n"
      "<Multi_key> <quotedbl> <quotedbl>\t: \"\\\"\"\tquotedbl\n"
      "<Multi_key> <backslash> <backslash>\t: \"\\\\\"\tbackslash\n"
      "<Multi_key> <x> <y>\t: \"\\x41\"\n"
      "<Multi_key> <L> <T>\t: \"\xC2\xA3\xC2\xA3\"\n"
      "<Multi_key> <colon> <minus>\t: \"\xC3\xB7\"\tdivision\n"
      "<Multi_key> <s> <s>\t: \"\xC3\x9F\"\n"
      "<Multi_key> <o> <o>\t: \"\xC2\xB0\n"
      "<dead_grave> <space>\t: \"`\"\tgrave\n";
  const std::string kept = composeSubset(table, "the test's table");
  EXPECT_EQ(kept,
            "# The compositions of the test's table that make one character of code page 437, "
            "the game's.\n"
            "<dead_acute> <e>\t\t\t: \"\xC3\xA9\"\teacute # LATIN SMALL LETTER E WITH ACUTE\n"
            "<Multi_key> <quotedbl> <quotedbl>\t: \"\\\"\"\tquotedbl\n"
            "<Multi_key> <backslash> <backslash>\t: \"\\\\\"\tbackslash\n"
            "<Multi_key> <colon> <minus>\t: \"\xC3\xB7\"\tdivision\n"
            "<Multi_key> <s> <s>\t: \"\xC3\x9F\"\n"
            "<dead_grave> <space>\t: \"`\"\tgrave\n");
}

}  // namespace
}  // namespace hoplark
