#pragma once
// The keys the player has, in one table: the game's keys with the ones the modern layout adds,
// and the window's keys. --help, the manual page and a key help drawn over the picture all read
// it, so a key is described once.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hoplark {

// What a key does for the player. A binding of keys to actions (a gamepad, keys the player
// chooses) names the action; the table gives each its default keys and its words.
enum class KeyAction {
  WalkLeft,
  WalkRight,
  ClimbUp,
  ClimbDown,
  JumpLeft,
  JumpRight,
  JumpUp,
  NextLevel,
  Quit,
  Pause,
  FullScreen,
  SaveScreenshot,
  KeyHelp,
  Options,
};

// Who reads the key: the game through the PC's keyboard, or the window around it.
enum class KeyPlace { Game, Window };
inline constexpr KeyPlace kKeyPlaces[] = {KeyPlace::Game, KeyPlace::Window};

struct KeyRow {
  KeyAction action;
  KeyPlace place;
  std::string_view name;        // the action's name in hoplark.ini's [keys]: "walk_left"
  std::string_view keys;        // in every layout, ", " between names; empty for none
  std::string_view modernKeys;  // the keys the modern layout adds; empty for none
  std::string_view help;        // a few words: --help and the key help
  std::string_view manual;      // the manual's sentences; "--name" is an option
};

// Every key, the game's first, in the order they are listed.
std::span<const KeyRow> keyRows();
// The row of an action.
const KeyRow& keyRow(KeyAction action);

// The heading of a place's keys, and the sentence that follows its list (empty for none).
std::string_view keyPlaceTitle(KeyPlace place);
std::string_view keyPlaceNote(KeyPlace place);

// The default keys of a row in a layout, as they are listed: "keypad 4, Left".
std::string keyNames(const KeyRow& row, bool classicKeys);

// Said after the lists of keys: the player may bind them anew.
inline constexpr std::string_view kKeysFileNote =
    "Other keys for each action: the [keys] of hoplark.ini (see the manual).";

// The default keys as --help and the manual list them: "(none)" for an action that has none.
std::string listedKeyNames(const KeyRow& row);

// The names in a list of them: "keypad 4, Left" holds "keypad 4" and "Left".
std::vector<std::string_view> splitKeyNames(std::string_view names);

}  // namespace hoplark
