// Which table of compositions the window's input method reads: the game's own only where the
// locale's would be the full one for UTF-8, and never over one the player chose.

#include "hosts/sdl/compose_table.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "support/scratch_folder.h"
#include "support/x_session.h"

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

#ifdef HOPLARK_BUILT_COMPOSE_TABLE
// The table the build wrote is one the X library reads: dead keys typed on a window compose
// through it, and a composition it leaves out (an accent on a letter code page 437 lacks) makes
// no character.
TEST(ComposeTable, DeadKeysComposeThroughTheGamesTable) {
  testing::XSession x;
  ASSERT_TRUE(x.ok()) << x.error();
  ASSERT_TRUE(std::filesystem::is_regular_file(HOPLARK_BUILT_COMPOSE_TABLE));
  // A layout with dead keys on the server's own keyboard (the accent keys of US international).
  const testing::ScratchFolder folder;
  testing::Process layout({"setxkbmap", "-layout", "us", "-variant", "intl"}, folder.path());
  ASSERT_EQ(layout.wait(), 0) << layout.err();
  // The table and a UTF-8 locale for this test alone, and SDL's video shut down after it.
  struct Session {
    Session() {
      ::setenv("XCOMPOSEFILE", HOPLARK_BUILT_COMPOSE_TABLE, 1);
      ::setenv("LC_ALL", "C.UTF-8", 1);
      ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    ~Session() {
      if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
      ::unsetenv("XCOMPOSEFILE");
      ::unsetenv("LC_ALL");
    }
    bool ok = false;
  } session;
  ASSERT_TRUE(session.ok) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("compose", 0, 0, 64, 64, SDL_WINDOW_SHOWN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_StartTextInput();
  SDL_PumpEvents();
  const std::optional<std::string> found = x.xdotool({"search", "--name", "^compose$"});
  ASSERT_TRUE(found && !found->empty());
  EXPECT_TRUE(x.focus(std::stoul(*found)));
  EXPECT_TRUE(x.xdotool({"key", "dead_acute", "e", "dead_diaeresis", "u", "dead_acute", "c", "a"}));
  std::string typed;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (typed.size() < 5 && std::chrono::steady_clock::now() < until) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, 50) == 1 && event.type == SDL_TEXTINPUT) {
      typed += event.text.text;
    }
  }
  SDL_StopTextInput();
  SDL_DestroyWindow(window);
  EXPECT_EQ(typed,
            "\xC3\xA9\xC3\xBC"
            "a");  // é, ü, nothing for ć, a
}
#endif

}  // namespace
}  // namespace hoplark
