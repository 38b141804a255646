#include "hosts/sdl/x11_atoms.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace hoplark {

namespace {

// In the order SDL 2 asks for them: its video start, its look for a window manager, the
// display's modes, and a new window with its title.
constexpr std::array kStartAtoms{
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
    "WM_TAKE_FOCUS",
    "WM_NAME",
    "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_FOCUSED",
    "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_STATE_ABOVE",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_STATE_SKIP_PAGER",
    "_NET_WM_ALLOWED_ACTIONS",
    "_NET_WM_ACTION_FULLSCREEN",
    "_NET_WM_NAME",
    "_NET_WM_ICON_NAME",
    "_NET_WM_ICON",
    "_NET_WM_PING",
    "_NET_WM_WINDOW_OPACITY",
    "_NET_WM_USER_TIME",
    "_NET_ACTIVE_WINDOW",
    "_NET_FRAME_EXTENTS",
    "_SDL_WAKEUP",
    "UTF8_STRING",
    "PRIMARY",
    "XdndEnter",
    "XdndPosition",
    "XdndStatus",
    "XdndTypeList",
    "XdndActionCopy",
    "XdndDrop",
    "XdndFinished",
    "XdndSelection",
    "XKLAVIER_STATE",
    "_NET_SUPPORTING_WM_CHECK",
    "EDID",
    "WM_LOCALE_NAME",
    "_NET_WM_PID",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_BYPASS_COMPOSITOR",
    "STRING",
    "XdndAware",
};

}  // namespace

std::span<const char* const> sdlStartAtoms() {
  return kStartAtoms;
}

}  // namespace hoplark

// The X library's XInternAtom, made of its XInternAtoms, which looks in the display's cache first
// and asks the server for all it did not find in one exchange. An atom asked for only if it
// exists is asked for alone, as the X library would: asking for the rest with it would make them.
// XInternAtoms only reads the names it is given.
extern "C" Atom XInternAtom(Display* display, const char* name, Bool onlyIfExists) {
  const auto& all = hoplark::kStartAtoms;
  if (name == nullptr) name = "";
  const auto* found = std::find_if(
      all.begin(), all.end(), [name](const char* start) { return std::strcmp(start, name) == 0; });
  if (onlyIfExists || found == all.end()) {
    char* one = const_cast<char*>(name);
    Atom atom = None;
    XInternAtoms(display, &one, 1, onlyIfExists, &atom);
    return atom;
  }
  std::array<Atom, all.size()> atoms{};
  XInternAtoms(display, const_cast<char**>(all.data()), static_cast<int>(all.size()), False,
               atoms.data());
  return atoms[static_cast<std::size_t>(found - all.begin())];
}
