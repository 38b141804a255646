// first_picture COMMAND [ARGS...]: starts the command on $DISPLAY and prints the milliseconds
// from its start to the first picture its window shows (the first time a top-level window that
// was not there before holds a pixel that is not black), then ends it. Exits 1 when no picture
// came within 10 s.
//
// The window is read through shared memory: a copy of a whole window over the X connection
// every half millisecond would keep the X server busy, and the more so the bigger the window,
// so that the look itself would hold back the program it times.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <thread>
#include <vector>

#include "x_windows.h"

namespace {

using Clock = std::chrono::steady_clock;

// One shared segment as big as the screen, read into for each look.
class ScreenReader {
 public:
  explicit ScreenReader(Display* display) : display_(display) {
    Screen* screen = DefaultScreenOfDisplay(display);
    const std::size_t bytes = static_cast<std::size_t>(WidthOfScreen(screen)) *
                              static_cast<std::size_t>(HeightOfScreen(screen)) * 4;
    info_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (info_.shmid < 0) return;
    info_.shmaddr = static_cast<char*>(shmat(info_.shmid, nullptr, 0));
    shmctl(info_.shmid, IPC_RMID, nullptr);  // gone once both sides detach
    info_.readOnly = False;
    attached_ = info_.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(display, &info_);
    XSync(display, False);
  }
  ~ScreenReader() {
    if (attached_) XShmDetach(display_, &info_);
    if (info_.shmaddr && info_.shmaddr != reinterpret_cast<char*>(-1)) shmdt(info_.shmaddr);
  }
  ScreenReader(const ScreenReader&) = delete;
  ScreenReader& operator=(const ScreenReader&) = delete;
  bool ok() const { return attached_; }

  // Whether the screen's rectangle holds a pixel that is not black.
  bool lit(int x, int y, unsigned width, unsigned height) {
    Screen* screen = DefaultScreenOfDisplay(display_);
    XImage* image = XShmCreateImage(display_, DefaultVisualOfScreen(screen),
                                    static_cast<unsigned>(DefaultDepthOfScreen(screen)), ZPixmap,
                                    info_.shmaddr, &info_, width, height);
    if (!image) return false;
    bool found = false;
    if (XShmGetImage(display_, DefaultRootWindow(display_), image, x, y, AllPlanes)) {
      for (int row = 0; row < image->height && !found; row += 2) {
        for (int col = 0; col < image->width && !found; col += 2)
          found = (XGetPixel(image, col, row) & 0xFFFFFF) != 0;
      }
    }
    image->data = nullptr;  // the segment is ours, not the image's
    XDestroyImage(image);
    return found;
  }

 private:
  Display* display_;
  XShmSegmentInfo info_{};
  bool attached_ = false;
};

// Whether the mapped window shows a pixel that is not black, read from the screen (its own
// windows inside it included).
bool showsSomething(Display* display, ScreenReader& reader, Window window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable ||
      attributes.width < 16 || attributes.height < 16) {
    return false;
  }
  // Only the part on the screen can be read.
  Screen* screen = DefaultScreenOfDisplay(display);
  const int x = std::max(0, attributes.x), y = std::max(0, attributes.y);
  const int right = std::min(WidthOfScreen(screen), attributes.x + attributes.width);
  const int bottom = std::min(HeightOfScreen(screen), attributes.y + attributes.height);
  if (right <= x || bottom <= y) return false;
  return reader.lit(x, y, static_cast<unsigned>(right - x), static_cast<unsigned>(bottom - y));
}

int ignoreErrors(Display*, XErrorEvent*) {
  return 0;  // a window may go away between the listing and the look
}

// Starts the command and prints the milliseconds to its first picture; the exit status.
int timeFirstPicture(Display* display, char** command) {
  ScreenReader reader(display);
  if (!reader.ok()) {
    std::fprintf(stderr, "first_picture: the X server shares no memory (MIT-SHM)\n");
    return 2;
  }
  const std::set<Window> before = topLevelWindows(display);
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(command[0], command);
    _exit(127);
  }
  int status = 1;
  while (Clock::now() - start < std::chrono::seconds(10)) {
    bool found = false;
    for (const Window w : topLevelWindows(display)) {
      if (!before.contains(w) && showsSomething(display, reader, w)) found = true;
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
  return status;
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
  const int status = timeFirstPicture(display, argv + 1);
  XCloseDisplay(display);
  return status;
}
