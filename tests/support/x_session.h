#pragma once
// End-to-end support: the real program run as a child process, a private X server (Xvfb) for
// its window, keys sent with xdotool and the window's pixels read back from the server.
//
// A window test in outline:
//
//   XSession x;                                   // its own Xvfb on a free display
//   ASSERT_TRUE(x.ok()) << x.error();             // names a missing Xvfb or xdotool
//   const fs::path folder = testFolder();         // the program's working folder
//   Process game = x.start({"--mute", "--scale", "2"}, folder);
//   const auto window = x.findWindow(game);
//   ASSERT_TRUE(window) << game.err();
//   x.sendKeys(*window, {"space", "KP_8"});       // events addressed to the window, or
//   x.focus(*window); x.pressKey("Num_Lock");     // typed on the keyboard as a player types
//   const std::optional<Image> shown = x.grab(*window);
//   x.closeWindow(*window);
//   EXPECT_EQ(game.wait(), 0);
//
// Each XSession starts and ends its own X server, so tests run in parallel never share a display.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/picture_files.h"
#include "support/files.h"
#include "support/scratch_folder.h"

namespace hoplark::testing {

// The program under test (HOPLARK_BINARY), or "" when it is not set.
std::string programPath();

bool contains(const std::string& text, const std::string& part);

// A fresh, empty folder named after the running test (plus the suffix), kept in the test output
// folder afterwards so that a failure can be looked at.
std::filesystem::path testFolder(const std::string& suffix = "");
// Whether a program of that name can be run from PATH.
bool onPath(const std::string& program);

// Sends the sound of the programs started from here on to SDL's disk driver, which stands in for
// a sound card, with the device's report on: the file it writes goes to memory where it can (a
// disk still busy with the build would stall the driver's writes, which is no measure of the
// program). Returns the file, for the test to remove.
std::filesystem::path useSoundCardStandIn(const std::filesystem::path& folder);

// A child process started in a folder, its standard output and error kept in files there named
// after the program (NAME.out, NAME.err). It is killed when it goes out of scope unfinished. The
// folder is its HOME and XDG_CONFIG_HOME, and FOLDER/data its XDG_DATA_HOME.
class Process {
 public:
  // withDisplay false removes DISPLAY and WAYLAND_DISPLAY from the child's environment.
  Process(const std::vector<std::string>& args, const std::filesystem::path& folder,
          bool withDisplay = true);
  ~Process();
  Process(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  Process& operator=(Process&&) = delete;

  // The exit status (128 + the signal for a killed process), or nothing after the timeout.
  std::optional<int> wait(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Asks the process to end (SIGTERM), kills it if it has not ended within the grace time.
  void stop(std::chrono::milliseconds grace = std::chrono::seconds(2));
  // True while the process has not ended.
  bool running();

  pid_t pid() const { return pid_; }
  std::string out() const { return readFile(out_); }
  std::string err() const { return readFile(err_); }

 private:
  std::filesystem::path out_, err_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Skips a test of the program itself when the build made none.
#define NEED_PROGRAM()                                                                        \
  if (::hoplark::testing::programPath().empty()) GTEST_SKIP() << "HOPLARK_BINARY is not set"; \
  static_assert(true)

// Skips a window test of the program when the build made none; else starts the test's own X
// server as `x`, failing when it cannot.
#define NEED_WINDOW(x)                                                                        \
  if (::hoplark::testing::programPath().empty()) GTEST_SKIP() << "HOPLARK_BINARY is not set"; \
  ::hoplark::testing::XSession x;                                                             \
  ASSERT_TRUE(x.ok()) << x.error()

// Runs the program under test with these arguments to its end (a failure if it takes 20 s).
Outcome runProgram(std::vector<std::string> args, const std::filesystem::path& folder,
                   bool withDisplay = true);

// Where a picture lies in a window, in window pixels.
struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
};

// The whole of a --scale 2 window, 640x480: the picture fills it at 4:3, each picture row 2.4
// window rows tall, so the middle of each is shown unblended.
inline constexpr Rect kScaleTwo{0, 0, 640, 480};

// Whether the window shows the 320x200 picture scaled into the place: the middle of every
// picture pixel must have its colour, each channel within the tolerance (a scaling filter's
// rounding), all but at most `allowed` of them (a small thing that moves on its own). The message
// names the first few pixels that differ. Each picture pixel must cover a whole window pixel:
// at 4:3 that takes a window 480 or more tall (--scale 2), as 240 rows blend some picture rows.
::testing::AssertionResult showsPicture(const Image& window, const Image& picture, Rect place,
                                        int tolerance = 3, int allowed = 0);

// A private X server (Xvfb, 1280x1024 in 24-bit colour, no TCP) on a free display number, with a
// connection of its own for reading windows back. While the session lives, DISPLAY names it, so
// every child process opens its windows there. Xvfb, xdotool and the X library are required:
// without one, ok() is false and error() names what is missing.
class XSession {
 public:
  XSession();
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& display() const { return display_; }

  // Starts the program under test with these arguments, working in the folder.
  Process start(const std::vector<std::string>& args, const std::filesystem::path& folder) const;

  // The program's window (titled "Hoplark"), once it is there; nothing after about 10 s.
  std::optional<unsigned long> findWindow(const Process& program) const;

  // Sends keys (xdotool key names, "shift+a" for chords) to the window as events addressed to
  // it, pausing between them; false when xdotool failed.
  bool sendKeys(unsigned long window, std::initializer_list<const char*> keys,
                std::chrono::milliseconds between = std::chrono::milliseconds(300)) const;
  // Gives the window the keyboard focus, as a click on it would.
  bool focus(unsigned long window) const;
  // Presses and releases a key on the server's keyboard, as a player does: it goes to the
  // focused window, and lock keys change the server's lock state.
  bool pressKey(const std::string& key) const;
  // Presses the keypad key of this digit ('0' to '9') as pressKey does: with NumLock on the
  // program reads the digit, with it off the cursor key. (Naming the key by its digit would make
  // xdotool switch NumLock itself to reach that meaning.)
  bool pressKeypad(char digit) const;

  // The window's pixels; nothing unless the display has 24-bit true colour.
  std::optional<Image> grab(unsigned long window) const;
  // Waits until the window shows the picture in the place (see showsPicture); the last
  // comparison's result when it does not within the timeout.
  ::testing::AssertionResult waitForPicture(
      unsigned long window, const Image& picture, Rect place,
      std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
  // Asks the window to close, as a window manager's close button does.
  void closeWindow(unsigned long window) const;

  // Runs xdotool with these arguments on this display; its output, or nothing when it failed.
  std::optional<std::string> xdotool(const std::vector<std::string>& args) const;

 private:
  struct Library;
  bool launch(int number);

  ScratchFolder folder_;  // the output of Xvfb and xdotool
  std::string display_;
  std::optional<std::string> previousDisplay_;
  std::unique_ptr<Library> x_;
  std::optional<Process> server_;
  void* connection_ = nullptr;  // the X library's Display
  std::string error_;
};

}  // namespace hoplark::testing
