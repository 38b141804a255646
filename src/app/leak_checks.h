#pragma once
// The sanitizer build's leak check of a window run. The display and bus libraries (the GL
// driver, X, D-Bus) keep some memory to the end of the process by design; their leaks are
// suppressed by the library's name, and the program's own code is checked as everywhere.

namespace hoplark {

// In the sanitizer build, keeps the display driver that the window loaded in memory to the end,
// so that the leak check can name the library its allocations came from; elsewhere nothing.
void keepDisplayLibrariesForTheLeakCheck();

}  // namespace hoplark
