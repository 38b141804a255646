/*
 * Turns the key names a player writes into KeyChord values and back, with one static table of
 * usages, names and typing flags behind the lookups. Text goes through takePrefix, which peels off
 * the modifiers, and then findName, which finds the table's row. A parsed chord holds the table's
 * own spelling, not the caller's, so chords compare equal however they were written and stay valid
 * after the text is gone. For a text that fails to parse, nearestKeyChord splits it the same way
 * and looks for a close name.
 */
#include "app/key_names.h"

#include <array>
#include <cctype>
#include <vector>

#include "app/nearest_name.h"

#include "machine/pc_key.h"

namespace hoplark {

namespace {

// A name may stand in two rows: usages 40 and 88 are both "Enter". Lookup by name stops at the
// first, so rows that share a name must agree on `types`, and a binding cannot tell the two keys
// apart.
struct NamedUsage {
  int usage;
  std::string_view name;
  bool types;  // in line input
};

// The keys by their USB usages (the HID keyboard page).
constexpr auto kKeyNames = std::to_array<NamedUsage>({
    {4, "A", true},         {5, "B", true},         {6, "C", true},          {7, "D", true},
    {8, "E", true},         {9, "F", true},         {10, "G", true},         {11, "H", true},
    {12, "I", true},        {13, "J", true},        {14, "K", true},         {15, "L", true},
    {16, "M", true},        {17, "N", true},        {18, "O", true},         {19, "P", true},
    {20, "Q", true},        {21, "R", true},        {22, "S", true},         {23, "T", true},
    {24, "U", true},        {25, "V", true},        {26, "W", true},         {27, "X", true},
    {28, "Y", true},        {29, "Z", true},        {30, "1", true},         {31, "2", true},
    {32, "3", true},        {33, "4", true},        {34, "5", true},         {35, "6", true},
    {36, "7", true},        {37, "8", true},        {38, "9", true},         {39, "0", true},
    {40, "Enter", true},    {41, "Esc", false},     {42, "Backspace", true}, {43, "Tab", false},
    {44, "Space", true},    {45, "-", true},        {46, "=", true},         {47, "[", true},
    {48, "]", true},        {49, "\\", true},       {51, ";", true},         {52, "'", true},
    {53, "`", true},        {54, "Comma", true},    {55, ".", true},         {56, "/", true},
    {58, "F1", false},      {59, "F2", false},      {60, "F3", false},       {61, "F4", false},
    {62, "F5", false},      {63, "F6", false},      {64, "F7", false},       {65, "F8", false},
    {66, "F9", false},      {67, "F10", false},     {68, "F11", false},      {69, "F12", false},
    {72, "Pause", false},   {73, "Insert", false},  {74, "Home", false},     {75, "PgUp", false},
    {76, "Delete", false},  {77, "End", false},     {78, "PgDn", false},     {79, "Right", false},
    {80, "Left", false},    {81, "Down", false},    {82, "Up", false},       {84, "keypad /", true},
    {85, "keypad *", true}, {86, "keypad -", true}, {87, "keypad +", true},  {88, "Enter", true},
    {89, "keypad 1", true}, {90, "keypad 2", true}, {91, "keypad 3", true},  {92, "keypad 4", true},
    {93, "keypad 5", true}, {94, "keypad 6", true}, {95, "keypad 7", true},  {96, "keypad 8", true},
    {97, "keypad 9", true}, {98, "keypad 0", true}, {99, "keypad .", true},
});

const NamedUsage* findName(std::string_view name) {
  // Key scripts name the keypad's keys KP0 to KP9: the same names are read here.
  std::string spelled(name);
  // "KP4" becomes "keypad 4". The length of three leaves exactly one character after the KP, and
  // one that no keypad row has, as in "KPx", simply finds nothing.
  if (name.size() == 3 && sameWord(name.substr(0, 2), "KP"))
    spelled = "keypad " + spelled.substr(2);
  for (const NamedUsage& named : kKeyNames) {
    if (sameWord(named.name, spelled)) return &named;
  }
  return nullptr;
}

// Takes a modifier's "Alt+" or "Ctrl+" off the front of the text.
bool takePrefix(std::string_view& text, std::string_view prefix) {
  // A text that is the prefix alone is left whole: "Alt+" keeps its four characters and then
  // matches no key, rather than becoming an empty name.
  if (text.size() <= prefix.size() || !sameWord(text.substr(0, prefix.size()), prefix)) {
    return false;
  }
  text.remove_prefix(prefix.size());
  return true;
}

}  // namespace

std::optional<KeyChord> parseKeyChord(std::string_view text) {
  KeyChord chord;
  // Goes round until a pass takes nothing, so the modifiers may come in either order: "Ctrl+Alt+Q"
  // loses "Ctrl+" in the first pass and "Alt+" in the second. Each is taken once; in "Alt+Alt+Q"
  // the second stays in the text, which then names no key.
  for (bool more = true; more;) {
    more = false;
    if (!chord.alt && takePrefix(text, "Alt+")) chord.alt = more = true;
    if (!chord.ctrl && takePrefix(text, "Ctrl+")) chord.ctrl = more = true;
  }
  const NamedUsage* named = findName(text);
  if (!named) return std::nullopt;
  // The row's name, not the text: KeyChord holds only a view, and its comparison needs one
  // spelling, "keypad 4" for "KP4" too.
  chord.key = named->name;
  return chord;
}

// Writes Ctrl before Alt whatever order was read, so a chord has one written form, and
// parseKeyChord reads it back as the same chord.
std::string chordName(const KeyChord& chord) {
  std::string name;
  if (chord.ctrl) name += "Ctrl+";
  if (chord.alt) name += "Alt+";
  return name + std::string(chord.key);
}

std::string chordNames(std::span<const KeyChord> chords) {
  std::string names;
  for (const KeyChord& chord : chords) names += (names.empty() ? "" : ", ") + chordName(chord);
  return names;
}

std::string_view keyNameOfUsage(int usage) {
  for (const NamedUsage& named : kKeyNames) {
    if (named.usage == usage) return named.name;
  }
  return {};
}

std::optional<std::string> nearestKeyChord(std::string_view text) {
  std::string prefix;
  for (bool more = true; more;) {
    more = false;
    // The prefix is rebuilt from these spellings in the order the player wrote them, so
    // "ctrl+alt+Rigth" gets "Ctrl+Alt+". Only the rest is compared with the key names, which keeps
    // the modifiers' letters out of the comparison.
    for (const std::string_view modifier : {std::string_view("Alt+"), std::string_view("Ctrl+")}) {
      if (takePrefix(text, modifier)) {
        prefix += modifier;
        more = true;
      }
    }
  }
  std::vector<std::string_view> names;
  for (const NamedUsage& named : kKeyNames) names.push_back(named.name);
  const std::optional<std::string_view> nearest = nearestName(text, names);
  if (!nearest) return std::nullopt;
  return prefix + std::string(*nearest);
}

// False as well for a name the table lacks, the empty one keyNameOfUsage gives included.
bool typesInLineInput(std::string_view key) {
  const NamedUsage* named = findName(key);
  return named && named->types;
}

}  // namespace hoplark
