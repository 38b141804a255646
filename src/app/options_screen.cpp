/*
 * Turns key and gamepad input into edits of a Settings object the screen holds itself, and renders
 * that object as lines of text. The constructor lays out the rows; key() then either moves the
 * cursor at_, hands the row to change(), or, while askingForKey_ is set, gives the chord to
 * bind(). The returned OptionChange tells the caller what to fetch from settings() and apply,
 * since nothing here applies or saves a setting. text() works from the same fields, so it shows an
 * edit as soon as key() returns.
 */
#include "app/options_screen.h"

#include <algorithm>

#include "app/key_help.h"

namespace hoplark {

namespace {

constexpr int kVolumeStep = 10;
// Counts the two-character cursor mark too: "volume" takes 2 + 6 = 8 columns and is padded with 8
// spaces.
constexpr std::size_t kLabelWidth = 16;

constexpr const char* kHint = "Arrows choose, Enter sets, Esc closes";

std::string onOff(bool on) {
  return on ? "on" : "off";
}

std::string actionWords(KeyAction action) {
  std::string words(keyRow(action).name);
  std::replace(words.begin(), words.end(), '_', ' ');
  return words;
}

// Steps through kOrder in a ring. Going back adds 2 modulo 3, which keeps the index from turning
// negative: from Auto (0), Left gives 2, Software, and Right gives 1, Gpu.
Renderer nextRenderer(Renderer renderer, int step) {
  constexpr Renderer kOrder[] = {Renderer::Auto, Renderer::Gpu, Renderer::Software};
  const auto at = std::find(std::begin(kOrder), std::end(kOrder), renderer) - std::begin(kOrder);
  return kOrder[(at + (step < 0 ? 2 : 1)) % 3];
}

// The player's keys for an action, made its own: what KeyBindings gives it now.
KeyOverride& ownKeys(Settings& settings, KeyAction action) {
  auto& list = settings.keyBindings;
  auto found = std::find_if(list.begin(), list.end(),
                            [&](const KeyOverride& o) { return o.action == action; });
  if (found != list.end()) return *found;
  // Looked up before the new entry joins the list, so that the first edit of an action starts from
  // the keys it has now and not from none. The reference returned points into the vector, and a
  // later call that adds an entry may invalidate it.
  const KeyBindings now(settings.classicKeys, list);
  list.push_back({action, now.keysOf(action)});
  return list.back();
}

// A chord with Alt or Ctrl never matches, so Ctrl+Esc can be bound to an action where plain Esc
// cancels.
bool isKey(const KeyChord& chord, std::string_view name) {
  return !chord.alt && !chord.ctrl && chord.key == name;
}

}  // namespace

OptionsScreen::OptionsScreen(Settings settings) : settings_(std::move(settings)) {
  for (const Row row : {Row::Volume, Row::Mute, Row::SpeakerFilter, Row::IntegerScale,
                        Row::FullScreen, Row::Renderer, Row::KeyLayout}) {
    lines_.push_back({row});
  }
  for (const KeyRow& row : keyRows()) lines_.push_back({Row::Action, row.action});
  lines_.push_back({Row::RestoreKeys});
}

OptionChange OptionsScreen::key(const KeyChord& chord) {
  said_.clear();
  // Comes before the keys that move and close, so that Up or F2 can itself be bound.
  if (askingForKey_) return bind(chord);
  if (isKey(chord, "Esc") || isKey(chord, "F2")) return OptionChange::Closed;
  if (isKey(chord, "Up") || isKey(chord, "keypad 8")) {
    // at_ is unsigned: adding the size before taking 1 makes row 0 wrap to the last row instead of
    // underflowing.
    at_ = (at_ + lines_.size() - 1) % lines_.size();
  } else if (isKey(chord, "Down") || isKey(chord, "keypad 2")) {
    at_ = (at_ + 1) % lines_.size();
  } else if (isKey(chord, "Left") || isKey(chord, "keypad 4")) {
    return change(-1);
  } else if (isKey(chord, "Right") || isKey(chord, "keypad 6") || isKey(chord, "Enter") ||
             isKey(chord, "Space")) {
    return change(1);
  }
  return OptionChange::None;
}

OptionChange OptionsScreen::pad(const PadCommand& command) {
  // A command of any other kind closes the screen at once; presses become plain keys and take the
  // same path through key(). JumpLeft, sent as Esc, therefore first ends a pending request for a
  // key and closes the screen only when there is none.
  if (command.kind != PadCommand::Kind::Press) return OptionChange::Closed;
  switch (command.action) {
    case KeyAction::ClimbUp:
      return key({"Up"});
    case KeyAction::ClimbDown:
      return key({"Down"});
    case KeyAction::WalkLeft:
      return key({"Left"});
    case KeyAction::WalkRight:
    case KeyAction::JumpRight:
      return key({"Right"});
    case KeyAction::JumpLeft:
      return key({"Esc"});
    default:
      return OptionChange::None;
  }
}

// Left is -1, Right and Enter +1: a number goes down or up, a choice to the next.
OptionChange OptionsScreen::change(int step) {
  const Line& line = lines_[at_];
  switch (line.row) {
    case Row::Volume:
      // At 95 a step up gives 105, held to 100. The change is reported even when the volume was
      // already at its limit.
      settings_.volume = std::clamp(settings_.volume + step * kVolumeStep, 0, 100);
      return OptionChange::Volume;
    case Row::Mute:
      // A switch ignores the direction: Left and Right both flip it.
      settings_.mute = !settings_.mute;
      return OptionChange::Mute;
    case Row::SpeakerFilter:
      settings_.speakerFilter = !settings_.speakerFilter;
      return OptionChange::SpeakerFilter;
    case Row::IntegerScale:
      settings_.integerScale = !settings_.integerScale;
      return OptionChange::IntegerScale;
    case Row::FullScreen:
      settings_.fullscreen = !settings_.fullscreen;
      return OptionChange::FullScreen;
    case Row::Renderer:
      settings_.renderer = nextRenderer(settings_.renderer, step);
      return OptionChange::Renderer;
    case Row::KeyLayout:
      settings_.classicKeys = !settings_.classicKeys;
      return OptionChange::KeyLayout;
    case Row::Action:
      // Left does nothing here. Nothing has changed yet when the request starts, so None is
      // returned and bind() reports the outcome at the next key.
      if (step < 0) return OptionChange::None;
      askingForKey_ = true;
      return OptionChange::None;
    case Row::RestoreKeys:
      if (step < 0) return OptionChange::None;
      // With no entries of the player's own, bindings() gives the layout's keys again.
      settings_.keyBindings.clear();
      said_ = "The default keys are back";
      return OptionChange::Keys;
  }
  return OptionChange::None;
}

// The key struck for the action of the row: added to its keys, taken from any other.
OptionChange OptionsScreen::bind(const KeyChord& chord) {
  // Dropped before any return, so each request takes exactly one key, whatever comes of it.
  askingForKey_ = false;
  const KeyAction action = lines_[at_].action;
  if (isKey(chord, "Esc")) return OptionChange::None;
  if (isKey(chord, "Backspace")) {
    // The entry stays, with an empty list: erasing it would bring the layout's keys back.
    ownKeys(settings_, action).keys.clear();
    said_ = actionWords(action) + " has no key now";
    return OptionChange::Keys;
  }
  const std::optional<KeyAction> had = bindings().actionOf(chord);
  // Already this action's key: adding it again would list it twice.
  if (had == action) return OptionChange::None;
  // The screen's own last key stays: without it the screen could not be shown again.
  if (had == KeyAction::Options && bindings().keysOf(KeyAction::Options).size() == 1) {
    said_ = chordName(chord) + " shows these options: kept";
    return OptionChange::None;
  }
  if (had) {
    // A key that came from the layout is removed by giving its old action an entry without it.
    // This reference must not be used after the ownKeys() call below, which may grow the list.
    std::vector<KeyChord>& theirs = ownKeys(settings_, *had).keys;
    std::erase(theirs, chord);
    said_ = chordName(chord) + " taken from " + actionWords(*had);
  }
  ownKeys(settings_, action).keys.push_back(chord);
  return OptionChange::Keys;
}

std::string OptionsScreen::value(const Line& line) const {
  switch (line.row) {
    case Row::Volume:
      return std::to_string(settings_.volume);
    case Row::Mute:
      return settings_.mute ? "yes" : "no";
    case Row::SpeakerFilter:
      return onOff(settings_.speakerFilter);
    case Row::IntegerScale:
      return onOff(settings_.integerScale);
    case Row::FullScreen:
      return onOff(settings_.fullscreen);
    case Row::Renderer:
      return std::string(rendererName(settings_.renderer)) + " (next start)";
    case Row::KeyLayout:
      return std::string(settings_.classicKeys ? "classic" : "modern") + " (next game)";
    case Row::Action:
      // Bindings are worked out anew at each call, so a switch of layout shows in these rows at
      // once.
      return bindings().namesOf(line.action);
    case Row::RestoreKeys:
      return "";
  }
  return "";
}

std::string OptionsScreen::text() const {
  // Indexed by the value of Row, so the order must follow the enum; Action and RestoreKeys come
  // after these and get their labels separately.
  static constexpr const char* kLabels[] = {
      "volume", "mute", "speaker filter", "integer scale", "full screen", "renderer", "key layout"};
  std::string text;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    std::string label = line.row == Row::Action        ? actionWords(line.action)
                        : line.row == Row::RestoreKeys ? "restore the default keys"
                                                       : kLabels[static_cast<int>(line.row)];
    std::string shown = (i == at_ ? "> " : "  ") + label;
    // A label that fills the column still gets one space before its value.
    if (line.row != Row::RestoreKeys) shown.resize(std::max(shown.size() + 1, kLabelWidth), ' ');
    shown += i == at_ && askingForKey_ ? "press a key" : value(line);
    // Three characters make room for the dots, so a cut line is exactly kKeyHelpWidth long.
    if (shown.size() > kKeyHelpWidth) shown = shown.substr(0, kKeyHelpWidth - 3) + "...";
    text += shown + "\n";
  }
  if (askingForKey_) return text + "Backspace: no key, Esc: none";
  return text + (said_.empty() ? kHint : said_);
}

}  // namespace hoplark
