// key_to_sound FOLDER PRESSES COMMAND [ARGS...]: what a player hears of a key, end to end. Starts
// the command on $DISPLAY with SDL's disk audio driver writing into a FIFO in FOLDER, waits for
// its window and gives it the focus, then PRESSES times (each about half a second after the last)
// presses Right or Left in turn through the X server's XTest extension, as a keyboard would, and
// prints one line for each press: the milliseconds from the press to the driver's write that
// held the first loud sample after it, or "-" when none came after quiet. The game's own delay
// before its answer is in the figure; bench/run shows it apart. Exits 1 when no window came.
//
// With HOPLARK_KEY_TO_SOUND_MONITOR naming a PulseAudio monitor source, the command plays through
// the server as it would by itself, and what the server plays comes into the FIFO from parec
// instead: the moment a sample is heard is when the sink renders it, a millisecond or so ahead
// of its playing, plus parec's own short wait.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "x_windows.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kLoud = 400;            // a sample this far from zero is heard (a step click)
constexpr std::size_t kQuiet = 2400;  // 50 ms of quiet before it, at 48 kHz

// What the driver wrote, each write with the moment it came.
struct Device {
  std::mutex mutex;
  std::vector<std::int16_t> samples;
  std::vector<std::pair<std::size_t, Clock::time_point>> writes;  // end of each write, its time

  void read(const std::string& fifo) {
    const int fd = ::open(fifo.c_str(), O_RDONLY);
    if (fd < 0) return;
    std::vector<std::int16_t> buffer(4096);
    for (;;) {
      const ssize_t got = ::read(fd, buffer.data(), buffer.size() * 2);
      if (got <= 0) break;
      const auto now = Clock::now();
      const std::lock_guard lock(mutex);
      samples.insert(samples.end(), buffer.begin(), buffer.begin() + got / 2);
      writes.emplace_back(samples.size(), now);
    }
    ::close(fd);
  }
  std::size_t size() {
    const std::lock_guard lock(mutex);
    return samples.size();
  }
  // The time of the write holding the first loud sample at or after `from`, after quiet.
  std::optional<Clock::time_point> firstLoud(std::size_t from) {
    const std::lock_guard lock(mutex);
    for (std::size_t i = from; i < samples.size(); ++i) {
      if (std::abs(static_cast<int>(samples[i])) < kLoud) continue;
      for (std::size_t j = i >= kQuiet ? i - kQuiet : 0; j < i; ++j) {
        if (std::abs(static_cast<int>(samples[j])) >= kLoud) return std::nullopt;
      }
      for (const auto& [end, time] : writes) {
        if (end > i) return time;
      }
    }
    return std::nullopt;
  }
};

// The command's window once it is mapped; none within 10 s.
std::optional<Window> newWindow(Display* display, const std::set<Window>& before) {
  const auto end = Clock::now() + 10s;
  while (Clock::now() < end) {
    for (const Window w : topLevelWindows(display)) {
      XWindowAttributes attributes{};
      if (!before.contains(w) && XGetWindowAttributes(display, w, &attributes) &&
          attributes.map_state == IsViewable && attributes.width >= 100) {
        return w;
      }
    }
    std::this_thread::sleep_for(10ms);
  }
  return std::nullopt;
}

int ignoreErrors(Display*, XErrorEvent*) {
  return 0;
}

void press(Display* display, KeySym key) {
  const KeyCode code = XKeysymToKeycode(display, key);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XFlush(display);
  std::this_thread::sleep_for(30ms);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XFlush(display);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: key_to_sound FOLDER PRESSES COMMAND [ARGS...]\n");
    return 2;
  }
  const std::string fifo = std::string(argv[1]) + "/device.fifo";
  const int presses = std::atoi(argv[2]);
  ::unlink(fifo.c_str());
  if (::mkfifo(fifo.c_str(), 0600) != 0) {
    std::perror("key_to_sound: mkfifo");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "key_to_sound: no display\n");
    return 2;
  }
  XSetErrorHandler(ignoreErrors);
  const std::set<Window> before = topLevelWindows(display);
  const char* monitor = std::getenv("HOPLARK_KEY_TO_SOUND_MONITOR");
  pid_t recorder = -1;
  if (monitor && *monitor) {
    recorder = fork();
    if (recorder == 0) {
      const int out = ::open(fifo.c_str(), O_WRONLY);
      if (out < 0 || dup2(out, STDOUT_FILENO) < 0) _exit(126);
      const std::string device = std::string("--device=") + monitor;
      execlp("parec", "parec", device.c_str(), "--raw", "--format=s16le", "--rate=48000",
             "--channels=1", "--latency-msec=1", static_cast<char*>(nullptr));
      _exit(127);
    }
  } else {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", fifo.c_str(), 1);
  }
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  Device device;
  std::thread reader([&] { device.read(fifo); });
  int status = 1;
  if (const std::optional<Window> window = newWindow(display, before)) {
    status = 0;
    // The title's tune, then the command's own keys take it into play.
    std::this_thread::sleep_for(6s);
    XSetInputFocus(display, *window, RevertToParent, CurrentTime);
    XSync(display, False);
    for (int i = 0; i < presses; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(450 + (i * 37) % 100));
      const std::size_t from = device.size();
      const auto at = Clock::now();
      press(display, i % 2 == 0 ? XK_Right : XK_Left);
      std::this_thread::sleep_for(200ms);
      const std::optional<Clock::time_point> heard = device.firstLoud(from);
      if (heard) {
        std::printf("%.1f\n", std::chrono::duration<double, std::milli>(*heard - at).count());
      } else {
        std::printf("-\n");
      }
      std::fflush(stdout);
    }
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  if (recorder > 0) {
    kill(recorder, SIGTERM);
    waitpid(recorder, nullptr, 0);
  }
  // The reader ends when the driver's end of the FIFO closes; one that never opened is let go.
  const int unblock = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (unblock >= 0) ::close(unblock);
  reader.join();
  ::unlink(fifo.c_str());
  XCloseDisplay(display);
  return status;
}
