#pragma once
// The atoms SDL names as it starts on an X server, asked for in one exchange. SDL asks for each
// of them on its own (XInternAtom), and each is a request and a wait for the server's answer:
// forty-four round trips on the way to the first picture. The window host therefore supplies
// XInternAtom itself (x11_atoms.cpp), and the libraries it loads call that one, as it comes
// before them. The first of these atoms asked for of a display brings them all at once into
// the cache the X library keeps of that display's atoms, where the rest are then found. Any other
// atom is asked for as before.

#include <span>

namespace hoplark {

// The atoms SDL asks for as it starts and opens its window, each of which it would have the
// server make (none of those it asks for only if they exist).
std::span<const char* const> sdlStartAtoms();

}  // namespace hoplark
