#include "app/key_bindings.h"

#include <algorithm>

namespace hoplark {

namespace {

constexpr std::size_t indexOf(KeyAction action) {
  return static_cast<std::size_t>(action);
}

constexpr std::size_t kActions = indexOf(KeyAction::Options) + 1;

// The action a chord is bound to: the chord itself, else (unless told not to) the key without Alt
// and Ctrl, so that a key bound alone works whatever is held with it.
std::optional<KeyAction> lookUp(const std::vector<std::vector<KeyChord>>& table,
                                const KeyChord& pressed, bool withoutModifiers = true) {
  const auto find = [&](const KeyChord& chord) -> std::optional<KeyAction> {
    for (std::size_t i = 0; i < table.size(); ++i) {
      if (std::find(table[i].begin(), table[i].end(), chord) != table[i].end())
        return static_cast<KeyAction>(i);
    }
    return std::nullopt;
  };
  if (auto action = find(pressed)) return action;
  if (withoutModifiers && (pressed.alt || pressed.ctrl)) return find(KeyChord{pressed.key});
  return std::nullopt;
}

bool sameKey(const PcKey& a, const PcKey& b) {
  return a.kind == b.kind && a.ch == b.ch && a.n == b.n;
}

}  // namespace

PcKey actionKey(KeyAction action) {
  const auto typed = [](char c) { return PcKey{PcKey::Kind::Char, c, 0}; };
  switch (action) {
    case KeyAction::WalkLeft:
      return typed('4');
    case KeyAction::WalkRight:
      return typed('6');
    case KeyAction::ClimbUp:
    case KeyAction::JumpUp:
      return typed('8');
    case KeyAction::ClimbDown:
      return typed('2');
    case KeyAction::JumpLeft:
      return typed('7');
    case KeyAction::JumpRight:
      return typed('9');
    case KeyAction::NextLevel:
      return typed('N');
    case KeyAction::Quit:
      return PcKey{PcKey::Kind::Esc, 0, 0};
    default:
      return PcKey{};  // the window's actions reach no PC
  }
}

KeyBindings::KeyBindings(bool classicKeys, std::span<const KeyOverride> overrides)
    : base_(kActions) {
  for (const KeyRow& row : keyRows()) {
    const std::string names = keyNames(row, classicKeys);
    for (const std::string_view name : splitKeyNames(names)) {
      if (const std::optional<KeyChord> chord = parseKeyChord(name)) {
        base_[indexOf(row.action)].push_back(*chord);
      }
    }
  }
  bound_ = base_;
  // A key the player names for an action is that action's alone.
  for (const KeyOverride& given : overrides) {
    for (auto& keys : bound_) {
      std::erase_if(keys, [&](const KeyChord& c) {
        return std::count(given.keys.begin(), given.keys.end(), c) > 0;
      });
    }
    bound_[indexOf(given.action)] = given.keys;
  }
}

const std::vector<KeyChord>& KeyBindings::keysOf(KeyAction action) const {
  return bound_[indexOf(action)];
}

std::string KeyBindings::namesOf(KeyAction action) const {
  const std::string names = chordNames(keysOf(action));
  return names.empty() ? "no key" : names;
}

std::optional<KeyAction> KeyBindings::actionOf(const KeyChord& pressed) const {
  return lookUp(bound_, pressed);
}

KeyUse KeyBindings::use(const KeyChord& pressed, bool readingLine) const {
  // A key that types, types in line input: with Alt or Ctrl (AltGr, say) too, unless that very
  // chord is bound.
  if (readingLine && typesInLineInput(pressed.key) &&
      ((!pressed.alt && !pressed.ctrl) || !lookUp(bound_, pressed, false))) {
    return {};
  }
  const std::optional<KeyAction> bound = lookUp(bound_, pressed);
  const std::optional<KeyAction> base = lookUp(base_, pressed);
  if (bound && keyRow(*bound).place == KeyPlace::Window) return {KeyUse::Kind::Action, *bound};
  if (readingLine) return {};
  if (bound) {
    // A key that gives the game what it gave without the player's binding goes as struck, so
    // that it keeps the layout's and the locks' meaning (and its name in recordings).
    if (base && keyRow(*base).place == KeyPlace::Game &&
        sameKey(actionKey(*base), actionKey(*bound))) {
      return {};
    }
    return {KeyUse::Kind::Action, *bound};
  }
  if (base) return {KeyUse::Kind::Nothing, *base};
  return {};
}

}  // namespace hoplark
