#pragma once
// The options screen (F2): the settings a player changes in the window and the keys of every
// action, drawn over the picture like the key help while the game stands still. Host-neutral:
// a host hands it the keys and gamepad commands while it is shown, applies each change it
// reports and keeps it in the settings (the window host writes hoplark.ini at once).
//
// Up and Down (the keypad's 8 and 2, a gamepad's d-pad) choose a row; Left and Right change its
// value, Enter or Space sets it (a gamepad's right face button). On an action's row Enter asks
// for a key: the next key struck is added to the action's keys and taken from the action that
// had it, which the screen says; Backspace leaves the action no key, Esc asks no more. The last
// row restores the layout's default keys. Esc or F2 closes the screen (Start, or Back with Start).

#include <optional>
#include <string>
#include <vector>

#include "app/gamepad.h"
#include "app/key_bindings.h"
#include "app/settings.h"

namespace hoplark {

// What a change touched, for the host to apply and keep.
enum class OptionChange {
  None,
  Volume,
  Mute,  // the sound silenced, the volume kept as it was for when it comes back
  SpeakerFilter,
  IntegerScale,
  FullScreen,
  Renderer,   // counts from the next start
  KeyLayout,  // counts from the next game
  Keys,
  Closed,
};

class OptionsScreen {
 public:
  explicit OptionsScreen(Settings settings);

  // A key struck (its chord) or a gamepad's command while the screen is shown.
  OptionChange key(const KeyChord& chord);
  OptionChange pad(const PadCommand& command);

  // The lines shown over the picture, "\n" between them.
  std::string text() const;

  const Settings& settings() const { return settings_; }
  // The keys as bound now, by the layout and the player's own keys.
  KeyBindings bindings() const { return KeyBindings(settings_.classicKeys, settings_.keyBindings); }

 private:
  enum class Row {
    Volume,
    Mute,
    SpeakerFilter,
    IntegerScale,
    FullScreen,
    Renderer,
    KeyLayout,
    Action,
    RestoreKeys
  };
  struct Line {
    Row row;
    KeyAction action = KeyAction::WalkLeft;  // Action
  };

  OptionChange change(int step);
  OptionChange bind(const KeyChord& chord);
  std::string value(const Line& line) const;

  Settings settings_;
  std::vector<Line> lines_;
  std::size_t at_ = 0;
  bool askingForKey_ = false;
  std::string said_;  // the last change's words, shown until the next key
};

}  // namespace hoplark
