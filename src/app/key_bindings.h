#pragma once
// The keys as the player bound them: the key layout's keys for each action (the key table's),
// with the actions the player bound in hoplark.ini's [keys] taking exactly the keys named there.
// The window asks it what a key does; a key bound to one of the game's actions is delivered as
// the key of that action, so the Machine and recordings see the PC's keys alone.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/key_names.h"
#include "app/key_table.h"
#include "machine/pc_key.h"

namespace hoplark {

// An action the player bound, and its keys (none unbinds it).
struct KeyOverride {
  KeyAction action = KeyAction::WalkLeft;
  std::vector<KeyChord> keys;
  bool operator==(const KeyOverride&) const = default;
};

// What a key does in the window.
struct KeyUse {
  enum class Kind {
    AsTyped,  // the key goes to the game as it was struck
    Action,   // the action's: its PC key for one of the game's, the window's own otherwise
    Nothing,  // the key was bound away from the game's action it had: it does nothing
  };
  Kind kind = Kind::AsTyped;
  KeyAction action = KeyAction::WalkLeft;
  bool operator==(const KeyUse&) const = default;
};

// The PC key one of the game's actions stands for: its key text in every layout and lock state
// ("4" for walking left, Esc for leaving).
PcKey actionKey(KeyAction action);

class KeyBindings {
 public:
  explicit KeyBindings(bool classicKeys = false, std::span<const KeyOverride> overrides = {});

  // The keys of an action as bound now, in the order listed.
  const std::vector<KeyChord>& keysOf(KeyAction action) const;
  // The same as one line: "keypad 4, Left", or "no key".
  std::string namesOf(KeyAction action) const;

  // The action the key is bound to now, if any (with Alt or Ctrl, the key's own when the chord
  // itself is bound to nothing).
  std::optional<KeyAction> actionOf(const KeyChord& pressed) const;

  // What the key does. In line input a key that types goes as typed, and the game's actions are
  // the keys' own, so that a name or the speed reads the keys as typed; the window's actions
  // work there through keys that type nothing (F1, F11, Pause).
  KeyUse use(const KeyChord& pressed, bool readingLine) const;

 private:
  std::vector<std::vector<KeyChord>> base_, bound_;  // by action
};

}  // namespace hoplark
