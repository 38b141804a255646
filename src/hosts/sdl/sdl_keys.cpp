#include "hosts/sdl/sdl_keys.h"

#include "machine/cp437.h"

namespace hoplark {

namespace {

PcKey named(PcKey::Kind kind, int n = 0) {
  PcKey key;
  key.kind = kind;
  key.n = n;
  return key;
}

std::optional<PcKey> keypadKey(SDL_Scancode code) {
  if (code == SDL_SCANCODE_KP_0) return named(PcKey::Kind::Keypad, 0);
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) {
    return named(PcKey::Kind::Keypad, code - SDL_SCANCODE_KP_1 + 1);
  }
  return std::nullopt;
}

std::optional<PcKey> functionKey(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
    return named(PcKey::Kind::F, code - SDL_SCANCODE_F1 + 1);
  }
  return std::nullopt;
}

// Decodes one UTF-8 sequence at `p`, advancing it; U+FFFD for a broken one.
char32_t nextCodePoint(const unsigned char*& p) {
  const unsigned char lead = *p++;
  if (lead < 0x80) return lead;
  const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (more < 0) return 0xFFFD;
  char32_t c = lead & (0x3F >> more);
  for (int i = 0; i < more; ++i) {
    if ((*p & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (*p++ & 0x3F);
  }
  return c;
}

}  // namespace

std::optional<PcKey> pcKeyFor(const SDL_Keysym& key) {
  switch (key.scancode) {
    case SDL_SCANCODE_ESCAPE:
      return named(PcKey::Kind::Esc);
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER:
      return named(PcKey::Kind::Enter);
    case SDL_SCANCODE_BACKSPACE:
      return named(PcKey::Kind::Backspace);
    case SDL_SCANCODE_TAB:
      return named(PcKey::Kind::Tab);
    case SDL_SCANCODE_SPACE:
      return named(PcKey::Kind::Space);
    case SDL_SCANCODE_UP:
      return named(PcKey::Kind::Up);
    case SDL_SCANCODE_DOWN:
      return named(PcKey::Kind::Down);
    case SDL_SCANCODE_LEFT:
      return named(PcKey::Kind::Left);
    case SDL_SCANCODE_RIGHT:
      return named(PcKey::Kind::Right);
    case SDL_SCANCODE_HOME:
      return named(PcKey::Kind::Home);
    case SDL_SCANCODE_END:
      return named(PcKey::Kind::End);
    case SDL_SCANCODE_PAGEUP:
      return named(PcKey::Kind::PgUp);
    case SDL_SCANCODE_PAGEDOWN:
      return named(PcKey::Kind::PgDn);
    default:
      break;
  }
  if (auto pad = keypadKey(key.scancode)) return pad;
  return functionKey(key.scancode);
}

// SDL's scan codes are the USB usages the key names are listed by.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_KP_ENTER == 88 && SDL_SCANCODE_PAUSE == 72);

KeyChord chordFor(const SDL_Keysym& key) {
  return {keyNameOfUsage(key.scancode), (key.mod & KMOD_ALT) != 0, (key.mod & KMOD_CTRL) != 0};
}

char textAlsoSent(const PcKey& key) {
  if (key.kind == PcKey::Kind::Space) return ' ';
  if (key.kind == PcKey::Kind::Keypad) return static_cast<char>('0' + key.n);
  return 0;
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
  while (*p) {
    const char32_t c = nextCodePoint(p);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      continue;
    }
    for (int code = 0x80; code < 256; ++code) {
      if (kCp437Unicode[static_cast<std::size_t>(code)] == c) {
        out += static_cast<char>(code);
        break;
      }
    }
  }
  return out;
}

}  // namespace hoplark
