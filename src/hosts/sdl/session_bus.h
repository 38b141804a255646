#pragma once
// SDL looks for the desktop's session bus (D-Bus) when it opens the display, to keep the
// screensaver off and to reach input methods. Where there is no session bus (a bare X server, a
// remote X session, a test's own display) D-Bus "autolaunches" one: it forks, searches the PATH
// for dbus-launch and, where that is installed, starts a bus daemon bound to the display that
// outlives the game. Nothing SDL asks for lives on a bus made so: the game declines it.

namespace hoplark {

// Before SDL starts: when neither DBUS_SESSION_BUS_ADDRESS names a bus nor the user's runtime
// folder holds one ($XDG_RUNTIME_DIR/bus), names an address that refuses at once. True when it
// did so.
bool declineSessionBusAutolaunch();

}  // namespace hoplark
