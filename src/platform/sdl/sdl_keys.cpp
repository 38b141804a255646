/*
 * Turns SDL's keyboard reports into the game's own terms. A pressed key goes through scriptKeyFor,
 * which knows keys by scancode, their place on the keyboard, and gives nothing for letters and
 * other unnamed keys. Typed characters come as UTF-8 and go through textToCp437 instead. Since a
 * space or keypad digit can arrive both ways, textAlsoSent tells which character to expect a
 * second time. The functions keep no state between calls.
 */
#include "platform/sdl/sdl_keys.h"

#include "platform/cp437.h"

namespace hoplark {

namespace {

ScriptKey named(ScriptKey::Kind kind, int n = 0) {
  ScriptKey key;
  key.kind = kind;
  key.n = n;
  return key;
}

std::optional<ScriptKey> keypadKey(SDL_Scancode code) {
  if (code == SDL_SCANCODE_KP_0) return named(ScriptKey::Kind::Keypad, 0);
  // SDL numbers the keypad 1 to 9 and then 0, so zero is tested apart; KP_7 lies six after KP_1
  // and gives 7.
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) {
    return named(ScriptKey::Kind::Keypad, code - SDL_SCANCODE_KP_1 + 1);
  }
  return std::nullopt;
}

std::optional<ScriptKey> functionKey(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
    return named(ScriptKey::Kind::F, code - SDL_SCANCODE_F1 + 1);
  }
  return std::nullopt;
}

// Decodes one UTF-8 sequence at `p`, advancing it; U+FFFD for a broken one.
char32_t nextCodePoint(const unsigned char*& p) {
  // The lead byte is consumed whatever it is, so a caller's loop moves on even through broken
  // text.
  const unsigned char lead = *p++;
  if (lead < 0x80) return lead;
  const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (more < 0) return 0xFFFD;
  // Keeps the lead's payload bits: for C3 A9, more is 1, the mask 0x1F leaves 3, and (3 << 6) |
  // 0x29 gives U+00E9.
  char32_t c = lead & (0x3F >> more);
  for (int i = 0; i < more; ++i) {
    // The byte that breaks a sequence is left unread, so a terminating zero still ends the
    // caller's loop.
    if ((*p & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (*p++ & 0x3F);
  }
  return c;
}

}  // namespace

std::optional<ScriptKey> scriptKeyFor(const SDL_Keysym& key) {
  switch (key.scancode) {
    case SDL_SCANCODE_ESCAPE:
      return named(ScriptKey::Kind::Esc);
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER:
      return named(ScriptKey::Kind::Enter);
    case SDL_SCANCODE_BACKSPACE:
      return named(ScriptKey::Kind::Backspace);
    case SDL_SCANCODE_TAB:
      return named(ScriptKey::Kind::Tab);
    case SDL_SCANCODE_SPACE:
      return named(ScriptKey::Kind::Space);
    case SDL_SCANCODE_UP:
      return named(ScriptKey::Kind::Up);
    case SDL_SCANCODE_DOWN:
      return named(ScriptKey::Kind::Down);
    case SDL_SCANCODE_LEFT:
      return named(ScriptKey::Kind::Left);
    case SDL_SCANCODE_RIGHT:
      return named(ScriptKey::Kind::Right);
    case SDL_SCANCODE_HOME:
      return named(ScriptKey::Kind::Home);
    case SDL_SCANCODE_END:
      return named(ScriptKey::Kind::End);
    case SDL_SCANCODE_PAGEUP:
      return named(ScriptKey::Kind::PgUp);
    case SDL_SCANCODE_PAGEDOWN:
      return named(ScriptKey::Kind::PgDn);
    default:
      break;
  }
  if (auto pad = keypadKey(key.scancode)) return pad;
  return functionKey(key.scancode);
}

char textAlsoSent(const ScriptKey& key) {
  if (key.kind == ScriptKey::Kind::Space) return ' ';
  if (key.kind == ScriptKey::Kind::Keypad) return static_cast<char>('0' + key.n);
  return 0;
}

ShiftState shiftStateFor(Uint16 modifiers) {
  ShiftState state;
  // KMOD_SHIFT covers both Shift keys, so either one sets leftShift.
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
  while (*p) {
    // A zero from cp437Byte adds nothing to the result.
    if (const char byte = cp437Byte(nextCodePoint(p))) out += byte;
  }
  return out;
}

}  // namespace hoplark
