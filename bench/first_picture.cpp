// first_picture COMMAND [ARGS...]: starts the command on $DISPLAY and prints the milliseconds
// from its start to the first picture its window shows (the first time a top-level window that
// was not there before holds a pixel that is not black), then ends it. Exits 1 when no picture
// came within 10 s.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::set<Window> topLevelWindows(Display* display) {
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

// Whether the mapped window shows a pixel that is not black, read from the screen (its own
// windows inside it included).
bool showsSomething(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable ||
      attributes.width < 16 || attributes.height < 16) {
    return false;
  }
  XImage* image = XGetImage(display, DefaultRootWindow(display), attributes.x, attributes.y,
                            static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return false;
  bool lit = false;
  for (int y = 0; y < image->height && !lit; y += 2) {
    for (int x = 0; x < image->width && !lit; x += 2)
      lit = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
  }
  XDestroyImage(image);
  return lit;
}

int ignoreErrors(Display*, XErrorEvent*) {
  return 0;  // a window may go away between the listing and the look
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: first_picture COMMAND [ARGS...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "first_picture: no display\n");
    return 2;
  }
  XSetErrorHandler(ignoreErrors);
  const std::set<Window> before = topLevelWindows(display);
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  int status = 1;
  while (Clock::now() - start < std::chrono::seconds(10)) {
    bool found = false;
    for (const Window w : topLevelWindows(display)) {
      if (!before.contains(w) && showsSomething(display, w)) found = true;
    }
    if (found) {
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      std::printf("%.1f\n", ms);
      status = 0;
      break;
    }
    if (waitpid(child, nullptr, WNOHANG) == child) break;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  kill(child, SIGTERM);
  for (int i = 0; i < 100 && waitpid(child, nullptr, WNOHANG) != child; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  XCloseDisplay(display);
  return status;
}
