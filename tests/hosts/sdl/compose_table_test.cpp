// Which table of compositions the window's input method reads: the game's own only where the
// locale's would be the full one for UTF-8, and never over one the player chose.

#include "hosts/sdl/compose_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace hoplark {
namespace {

// A few lines in the shapes the X library's compose.dir has.
constexpr const char* kComposeDir =
    "# This file contains compose table file names.\n"
    "iso8859-1/Compose:\t\tC\n"
    "en_US.UTF-8/Compose:\t\tC.UTF-8\n"
    "en_US.UTF-8/Compose:\t\ten_US.UTF-8\n"
    "en_US.UTF-8/Compose\t\tde_DE.UTF-8\n"
    "pt_BR.UTF-8/Compose:\t\tpt_BR.UTF-8\n"
    "iso8859-15/Compose:\t\tfr_FR.ISO8859-15\n";
constexpr const char* kGames = "/usr/share/games/hoplark/Compose";

struct Case {
  const char* name;
  ComposeFacts facts;
  bool games;  // the game's table is named
};

class Choosing : public ::testing::TestWithParam<Case> {};

TEST_P(Choosing, TheGamesTableOnlyInPlaceOfTheFullUtf8One) {
  const Case& c = GetParam();
  const std::optional<std::string> table = composeTableInstead(c.facts);
  if (c.games) {
    EXPECT_EQ(table, std::optional<std::string>(kGames));
  } else {
    EXPECT_EQ(table, std::nullopt);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Choosing,
    ::testing::Values(
        Case{"english_utf8", {"", false, "en_US.UTF-8", kComposeDir, kGames}, true},
        Case{"c_utf8", {"", false, "C.UTF-8", kComposeDir, kGames}, true},
        Case{"codeset_spelt_as_the_c_library_does",
             {"", false, "de_DE.utf8", kComposeDir, kGames},
             true},
        Case{"a_locale_with_a_table_of_its_own",
             {"", false, "pt_BR.UTF-8", kComposeDir, kGames},
             false},
        Case{"not_utf8", {"", false, "fr_FR.ISO8859-15", kComposeDir, kGames}, false},
        Case{"the_c_locale", {"", false, "", kComposeDir, kGames}, false},
        Case{"a_modifier", {"", false, "ca_ES.UTF-8@valencia", kComposeDir, kGames}, false},
        Case{"a_locale_compose_dir_does_not_name",
             {"", false, "xx_YY.UTF-8", kComposeDir, kGames},
             false},
        Case{"the_players_xcomposefile",
             {"/home/p/my.compose", false, "en_US.UTF-8", kComposeDir, kGames},
             false},
        Case{"the_players_own_xcompose", {"", true, "en_US.UTF-8", kComposeDir, kGames}, false},
        Case{"no_table_built", {"", false, "en_US.UTF-8", kComposeDir, ""}, false},
        Case{"no_compose_dir", {"", false, "en_US.UTF-8", "", kGames}, false}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace hoplark
