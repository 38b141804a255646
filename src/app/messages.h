#pragma once
// The program's messages to the player: one line each on standard error, after the program's
// name. The game's messages come here through the Machine's report channel.

#include <string_view>

namespace hoplark {

// Writes "hoplark: MESSAGE" and a line end to standard error.
void sayOnStderr(std::string_view message);

}  // namespace hoplark
