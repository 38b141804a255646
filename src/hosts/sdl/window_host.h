#pragma once
// The window host as the program sees it: a Host, whether its audio device plays, the window as
// the player left it and the question to play again. The program reaches the window only through
// this and openWindowHost (window_entry.h), so that the window host can be a module of its own,
// loaded when a window is asked for: a headless run then loads no display or sound library at all.

#include <memory>
#include <string>

#include "app/settings.h"
#include "hosts/sdl/window_state.h"
#include "machine/host.h"

namespace hoplark {

class WindowHost : public Host {
 public:
  // Whether the speaker is to be played: the Machine then synthesises its sound.
  virtual bool soundOpen() const = 0;
  // The window's size in normal mode as the player left it, and whether it is full screen or
  // maximised.
  virtual WindowState windowState() const = 0;
  // The same as it stood once the first picture was shown (now, before that): the question to
  // the X server waits until the picture is out.
  virtual WindowState windowStateAtStart() const = 0;
  // After the game ended: asks over its last picture whether to play again; true when the player
  // wants a new game, which then runs on a fresh Machine with this host.
  virtual bool playAgain(MachinePort& machine) = 0;
  // The settings as the options screen left them, for the next game and the next start.
  virtual Settings chosenSettings() const = 0;
};

// A window host, or why none opened.
struct WindowOpened {
  std::unique_ptr<WindowHost> host;
  std::string error;
};

}  // namespace hoplark
