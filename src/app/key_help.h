#pragma once
// The key help the window shows over the picture on F1: each action with its keys as they are
// bound now, then the gamepad's buttons. Lines of at most 37 characters, to fit the picture in
// the game's 8x8 font.

#include <string>

#include "app/key_bindings.h"
#include "app/picture_label.h"

namespace hoplark {

inline constexpr std::size_t kKeyHelpWidth = kLabelLetters;

// The lines, "\n" between them; the options screen's key only where there is one to show.
std::string keyHelpText(const KeyBindings& bindings, bool optionsScreen = true);

}  // namespace hoplark
