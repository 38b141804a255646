// Windows has no X input method: its own reads no table of compositions at start.
#include "hosts/sdl/compose_table.h"

namespace hoplark {

std::optional<std::string> composeTableInstead(const ComposeFacts&) {
  return std::nullopt;
}

void preferTheGamesComposeTable() {}

}  // namespace hoplark
