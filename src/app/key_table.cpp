#include "app/key_table.h"

namespace hoplark {

namespace {

using enum KeyAction;

constexpr KeyRow kKeys[] = {
    {WalkLeft, KeyPlace::Game, "keypad 4", "Left", "walk left", "Walks left."},
    {WalkRight, KeyPlace::Game, "keypad 6", "Right", "walk right", "Walks right."},
    {ClimbUp, KeyPlace::Game, "keypad 8", "Up", "climb a ladder up; off a ladder, jump straight up",
     "Climbs a ladder up; off a ladder, jumps straight up."},
    {ClimbDown, KeyPlace::Game, "keypad 2", "Down", "climb a ladder down", "Climbs a ladder down."},
    {JumpLeft, KeyPlace::Game, "keypad 7", "Home", "jump up and to the left",
     "Jumps up and to the left."},
    {JumpRight, KeyPlace::Game, "keypad 9", "PgUp", "jump up and to the right",
     "Jumps up and to the right."},
    {NextLevel, KeyPlace::Game, "N", "", "skip to the next level (a capital N)",
     "Skips to the next level (a capital N: with Shift or CapsLock)."},
    {Quit, KeyPlace::Game, "Esc", "", "leave the game (with NumLock on)",
     "Leaves the game. Esc gets through only while NumLock, CapsLock, Shift, Ctrl or Alt is on; "
     "the instructions ask the player to switch NumLock on."},
    {Pause, KeyPlace::Window, "Pause", "", "pause; any key goes on (losing the focus pauses too)",
     "Pauses the game: the figure, the spark, the bonus and the sound stand still. Any key goes "
     "on. Leaving the window pauses too."},
    {FullScreen, KeyPlace::Window, "F11, Alt+Enter", "", "full screen on and off",
     "Full screen on and off."},
    {SaveScreenshot, KeyPlace::Window, "F12", "",
     "save the picture as hoplark-YYYYMMDD-HHMMSS.png (see Files)",
     "Saves the picture as shown as hoplark-YYYYMMDD-HHMMSS.png in the current folder (with "
     "--user-data, in the player's data folder), never over an existing file; the window's "
     "title says so."},
};

}  // namespace

std::span<const KeyRow> keyRows() {
  return kKeys;
}

std::string_view keyPlaceTitle(KeyPlace place) {
  return place == KeyPlace::Game ? "In the game" : "In the window";
}

std::string_view keyPlaceNote(KeyPlace place) {
  return place == KeyPlace::Game
             ? "With --classic-keys only the keypad's digits move the figure, with NumLock on."
             : "Closing the window ends the program.";
}

std::string keyNames(const KeyRow& row, bool classicKeys) {
  std::string names(row.keys);
  if (!classicKeys && !row.modernKeys.empty()) names += ", " + std::string(row.modernKeys);
  return names;
}

std::vector<std::string_view> splitKeyNames(std::string_view names) {
  std::vector<std::string_view> list;
  while (!names.empty()) {
    const std::size_t comma = names.find(", ");
    list.push_back(names.substr(0, comma));
    names = comma == std::string_view::npos ? "" : names.substr(comma + 2);
  }
  return list;
}

}  // namespace hoplark
