// Windows has no X input method: its own reads no table of compositions at start, and the
// choice of one (composeTableInstead) is never asked for.
#include "hosts/sdl/compose_table.h"

namespace hoplark {

void preferTheGamesComposeTable(const std::string& /*gamesTable*/) {}

}  // namespace hoplark
