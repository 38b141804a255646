/*
 * Holds the table of keys and answers questions about it: all rows, the row of one action, the
 * words around each place's list, and the key names as text. A row keeps its keys as one string
 * with ", " between names; keyNames joins the layouts' strings in that form and splitKeyNames
 * takes such a list apart again. The table lasts as long as the program, so the rows and views
 * handed out from it stay valid.
 */
#include "app/key_table.h"

namespace hoplark {

namespace {

using enum KeyAction;

// The order here is the order in which the keys are listed. A row with modern keys needs a key for
// every layout too, since keyNames puts ", " in front of the modern ones; a row may also have
// neither, as jump_up does.
constexpr KeyRow kKeys[] = {
    {WalkLeft, KeyPlace::Game, "walk_left", "keypad 4", "Left", "walk left", "Walks left."},
    {WalkRight, KeyPlace::Game, "walk_right", "keypad 6", "Right", "walk right", "Walks right."},
    {ClimbUp, KeyPlace::Game, "climb_up", "keypad 8", "Up",
     "climb a ladder up; off a ladder, jump straight up",
     "Climbs a ladder up; off a ladder, jumps straight up."},
    {ClimbDown, KeyPlace::Game, "climb_down", "keypad 2", "Down", "climb a ladder down",
     "Climbs a ladder down."},
    {JumpLeft, KeyPlace::Game, "jump_left", "keypad 7", "Home", "jump up and to the left",
     "Jumps up and to the left."},
    {JumpRight, KeyPlace::Game, "jump_right", "keypad 9", "PgUp", "jump up and to the right",
     "Jumps up and to the right."},
    {JumpUp, KeyPlace::Game, "jump_up", "", "", "jump straight up, once bound in hoplark.ini",
     "Jumps straight up off a ladder and climbs up on one, as climbing up does: a key of its own "
     "for it, which has none until it is bound in hoplark.ini (see FILES)."},
    {NextLevel, KeyPlace::Game, "next_level", "N", "", "skip to the next level (a capital N)",
     "Skips to the next level (a capital N: with Shift or CapsLock)."},
    {Quit, KeyPlace::Game, "leave", "Esc", "",
     "leave the game: asks first (with --classic-keys, NumLock on)",
     "Leaves the game. In the modern layout it asks \"Leave the game?\" over the picture, the "
     "game standing still: Esc or Y leaves, any other key plays on. With --classic-keys Esc "
     "gets through only while NumLock, CapsLock, Shift, Ctrl or Alt is on, as the instructions "
     "ask the player to switch NumLock on."},
    {Pause, KeyPlace::Window, "pause", "Pause", "",
     "pause; any key goes on (losing the focus pauses too)",
     "Pauses the game: the figure, the spark, the bonus and the sound stand still. Any key goes "
     "on. Leaving the window pauses too."},
    {FullScreen, KeyPlace::Window, "full_screen", "F11, Alt+Enter", "", "full screen on and off",
     "Full screen on and off."},
    {SaveScreenshot, KeyPlace::Window, "screenshot", "F12", "",
     "save the picture as hoplark-YYYYMMDD-HHMMSS.png (see Files)",
     "Saves the picture as shown as hoplark-YYYYMMDD-HHMMSS.png in the current folder (with "
     "--user-data, in the player's Pictures folder or data folder), never over an existing file; "
     "the window's title says so, and its full path stands at the foot of the picture for a few "
     "seconds, in full screen too."},
    {KeyHelp, KeyPlace::Window, "key_help", "F1", "", "show the keys as bound now; any key goes on",
     "Shows the keys as they are bound now, and the gamepad's buttons, over the picture; the "
     "game stands still meanwhile, as in a pause. Any key goes on. The list is never in a "
     "screenshot or a recording."},
    {Options, KeyPlace::Window, "options", "F2", "",
     "the options: sound, picture and keys, kept in hoplark.ini",
     "Shows the options over the picture, the game standing still meanwhile: the sound's volume, "
     "mute, the speaker filter, integer scaling, full screen, the renderer, the key layout and "
     "the keys of every action. The arrow keys (or a gamepad's d-pad) choose and change, Enter "
     "(or the right face button) sets; on an action's row the next key struck is bound to it, "
     "taken from the action that had it, Backspace leaves the action no key, and the last row "
     "restores the default keys. Each change counts at once and is written to hoplark.ini, but "
     "for the renderer, which counts from the next start, and the key layout, from the next "
     "game. Esc or F2 closes."},
};

}  // namespace

// The span takes its length from the array, so an added row needs no count changed.
std::span<const KeyRow> keyRows() {
  return kKeys;
}

// Searches by action rather than indexing with it, so the rows may stand in another order than the
// enumerators. The first match wins: an action should have one row only.
const KeyRow& keyRow(KeyAction action) {
  for (const KeyRow& row : kKeys) {
    if (row.action == action) return row;
  }
  return kKeys[0];  // every action has its row (KeyTable tests say so)
}

// Whatever is not Game gets the window's words, here and in keyPlaceNote, so a third place would
// need a case of its own in both.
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
  // For walk_left this gives "keypad 4, Left" in the modern layout and "keypad 4" in the classic
  // one; for jump_up it gives an empty string in both.
  if (!classicKeys && !row.modernKeys.empty()) names += ", " + std::string(row.modernKeys);
  return names;
}

std::string listedKeyNames(const KeyRow& row) {
  // Asks for the modern layout, whose list holds the keys of both.
  const std::string names = keyNames(row, false);
  return names.empty() ? "(none)" : names;
}

// The pieces are views into the caller's text, which must outlive the list. Empty text gives an
// empty list.
std::vector<std::string_view> splitKeyNames(std::string_view names) {
  std::vector<std::string_view> list;
  while (!names.empty()) {
    const std::size_t comma = names.find(", ");
    // Without a separator find returns npos, and substr then takes all that is left as the last
    // name.
    list.push_back(names.substr(0, comma));
    // Steps over both characters of the separator: "F11, Alt+Enter" leaves "Alt+Enter", and after
    // that nothing, which ends the loop. A comma with no space after it does not split.
    names = comma == std::string_view::npos ? "" : names.substr(comma + 2);
  }
  return list;
}

}  // namespace hoplark
