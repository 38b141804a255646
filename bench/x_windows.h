#pragma once
// The X server's top-level windows, for the figure programs that look for a program's window.

#include <X11/Xlib.h>

#include <set>

inline std::set<Window> topLevelWindows(Display* display) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::set<Window> windows;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    windows.insert(children, children + count);
    XFree(children);
  }
  return windows;
}
