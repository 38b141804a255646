#pragma once
// How a host shows the message of a service that stopped the game: on the picture's bottom text
// row, white on black, over whatever the game drew, until the player has read it.

#include <string_view>

#include "machine/screen.h"

namespace hoplark {

void drawFatalMessage(Screen& screen, std::string_view message);

}  // namespace hoplark
