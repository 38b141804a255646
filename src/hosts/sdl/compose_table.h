#pragma once
// The X input method reads a table of compositions (dead keys, the Compose key) when SDL opens
// the display, before the first picture: the full table of a UTF-8 locale, some 5,700 of them,
// takes about 10 ms to read. The game's text takes only the characters of code page 437, so the
// build keeps the compositions that make one of those (tools/compose_subset.h), and the window
// has the input method read that table instead where it would have read the full one. A table
// of the player's own (XCOMPOSEFILE, ~/.XCompose) or a locale with a table of its own (Greek,
// Portuguese, Czech, Finnish...) is left as it is.

#include <optional>
#include <string>
#include <string_view>

namespace hoplark {

// What the choice rests on, gathered from the environment and the system's files.
struct ComposeFacts {
  std::string playersTable;     // XCOMPOSEFILE
  bool playersOwnFile = false;  // ~/.XCompose is there
  std::string locale;           // the locale that decides the table: LC_ALL, LC_CTYPE or LANG
  std::string composeDir;       // the X locale folder's compose.dir: each table and its locales
  std::string gamesTable;       // the game's table, where the build put it; empty when none
};

// The table the input method is to read in place of the locale's: the game's own, where the
// locale's table would be the full one for UTF-8; nothing to leave the choice to the X library.
std::optional<std::string> composeTableInstead(const ComposeFacts& facts);

// Before SDL starts: names the game's table (`gamesTable`, where the install put it; empty for
// none) in XCOMPOSEFILE where composeTableInstead says so.
void preferTheGamesComposeTable(const std::string& gamesTable);

}  // namespace hoplark
