#pragma once
// Where a program started without a console (from Explorer, on Windows) shows why it failed:
// a window program has no console, and what it said would otherwise reach no one.
//
// This header is the same on every system; the code behind it is the system's (posix/, windows/).

#include <string>

namespace hoplark {

// Shows the text in the system's message box, and returns once it is closed. On POSIX systems,
// where a program started from the desktop has its standard error logged, it does nothing.
void showFatalNotice(const std::string& text);

}  // namespace hoplark
