/*
 * Turns SDL key events and typed text into the forms the rest of the program reads. hostKeyFor
 * gathers one event's chord, special key, scan code, repeat flag and modifier state from the
 * helpers here, while textToCp437 handles text input separately. Nothing is kept between calls, so
 * each result depends on its arguments alone.
 */
#include "hosts/sdl/sdl_keys.h"

#include "machine/cp437.h"

namespace hoplark {

namespace {

std::optional<PcKey> keypadKey(SDL_Scancode code) {
  // SDL numbers the keypad's 0 after its 9, so it needs its own test; the subtraction below would
  // make it 10.
  if (code == SDL_SCANCODE_KP_0) return PcKey{PcKey::Kind::Keypad, 0, 0};
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) {
    // Keypad 5 is scan code 93 and keypad 1 is 89, so 93 - 89 + 1 gives 5.
    return PcKey{PcKey::Kind::Keypad, 0, code - SDL_SCANCODE_KP_1 + 1};
  }
  return std::nullopt;
}

std::optional<PcKey> functionKey(SDL_Scancode code) {
  // F1 to F12 are consecutive, F13 is not next to them: F13 and above give nothing.
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
    return PcKey{PcKey::Kind::F, 0, code - SDL_SCANCODE_F1 + 1};
  }
  return std::nullopt;
}

}  // namespace

std::optional<PcKey> pcKeyFor(const SDL_Keysym& key) {
  switch (key.scancode) {
    case SDL_SCANCODE_ESCAPE:
      return PcKey{PcKey::Kind::Esc};
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER:
      return PcKey{PcKey::Kind::Enter};
    case SDL_SCANCODE_BACKSPACE:
      return PcKey{PcKey::Kind::Backspace};
    case SDL_SCANCODE_TAB:
      return PcKey{PcKey::Kind::Tab};
    case SDL_SCANCODE_SPACE:
      return PcKey{PcKey::Kind::Space};
    case SDL_SCANCODE_UP:
      return PcKey{PcKey::Kind::Up};
    case SDL_SCANCODE_DOWN:
      return PcKey{PcKey::Kind::Down};
    case SDL_SCANCODE_LEFT:
      return PcKey{PcKey::Kind::Left};
    case SDL_SCANCODE_RIGHT:
      return PcKey{PcKey::Kind::Right};
    case SDL_SCANCODE_HOME:
      return PcKey{PcKey::Kind::Home};
    case SDL_SCANCODE_END:
      return PcKey{PcKey::Kind::End};
    case SDL_SCANCODE_PAGEUP:
      return PcKey{PcKey::Kind::PgUp};
    case SDL_SCANCODE_PAGEDOWN:
      return PcKey{PcKey::Kind::PgDn};
    default:
      break;
  }
  // Keypad Enter has already returned from the switch, so only the digits are left to find here.
  if (auto pad = keypadKey(key.scancode)) return pad;
  return functionKey(key.scancode);
}

// SDL's scan codes are the USB usages the key names are listed by.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_KP_ENTER == 88 && SDL_SCANCODE_PAUSE == 72);

KeyChord chordFor(const SDL_Keysym& key) {
  // Each mask covers the left and right key together, so either Alt or either Ctrl counts.
  return {keyNameOfUsage(key.scancode), (key.mod & KMOD_ALT) != 0, (key.mod & KMOD_CTRL) != 0};
}

namespace {

bool shiftOrLock(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_MODE:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

}  // namespace

HostKey hostKeyFor(const SDL_KeyboardEvent& event) {
  HostKey key;
  key.chord = chordFor(event.keysym);
  key.key = pcKeyFor(event.keysym);
  // The key may be empty, and is read only when present; otherwise 0 stands for no text.
  key.alsoTyped = key.key ? textAlsoSent(*key.key) : 0;
  key.code = event.keysym.scancode;
  key.repeat = event.repeat != 0;
  key.shiftOrLock = shiftOrLock(event.keysym.scancode);
  // The modifiers come from the event itself, so they match the moment of the key even if it
  // waited in the queue.
  key.state = shiftStateFor(event.keysym.mod);
  return key;
}

ShiftState shiftStateFor(Uint16 modifiers) {
  ShiftState state;
  state.leftShift = (modifiers & KMOD_SHIFT) != 0;
  state.ctrl = (modifiers & KMOD_CTRL) != 0;
  state.alt = (modifiers & KMOD_ALT) != 0;
  state.numLock = (modifiers & KMOD_NUM) != 0;
  state.capsLock = (modifiers & KMOD_CAPS) != 0;
  state.scrollLock = (modifiers & KMOD_SCROLL) != 0;
  return state;
}

std::string textToCp437(const char* utf8) {
  std::string out;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  // The text must end in a zero byte, and the loop relies on nextCodePoint to move p forward.
  while (*p) {
    // A zero byte marks a character to leave out, so the result can be shorter than the input, or
    // empty.
    if (const char byte = cp437Byte(nextCodePoint(p))) out += byte;
  }
  return out;
}

}  // namespace hoplark
