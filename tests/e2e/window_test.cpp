// End to end: the program itself, run headless and in a window on the X display (Xvfb in the
// test run), keys sent with xdotool, the window's pixels read back from the X server.

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dumps.h"

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#define HOPLARK_HAVE_XLIB 1
#endif

namespace hoplark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string programPath() {
  const char* path = std::getenv("HOPLARK_BINARY");
  return path ? path : "";
}

bool haveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

#define NEED_PROGRAM()                                                    \
  if (programPath().empty()) GTEST_SKIP() << "HOPLARK_BINARY is not set"; \
  static_assert(true)

#define NEED_DISPLAY()                                        \
  NEED_PROGRAM();                                             \
  if (!haveDisplay()) GTEST_SKIP() << "no X display to open"; \
  static_assert(true)

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A fresh folder for the test: the program's working folder (its SCORES.DAT lands there).
fs::path testFolder(const std::string& suffix = "") {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const fs::path dir = fs::path(HOPLARK_TEST_OUTPUT_DIR) / "e2e" /
                       (std::string(info->test_suite_name()) + "." + info->name() + suffix);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A child process in the test's folder, its output kept in files there named after it.
class Process {
 public:
  Process(const std::vector<std::string>& args, const fs::path& folder, bool withDisplay = true)
      : out_(folder / (fs::path(args[0]).filename().string() + ".out")),
        err_(folder / (fs::path(args[0]).filename().string() + ".err")) {
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(folder.c_str()) != 0) _exit(126);
      redirect(STDOUT_FILENO, out_);
      redirect(STDERR_FILENO, err_);
      if (!withDisplay) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
      }
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
  }
  ~Process() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // The exit status (128 + the signal for a killed process), or nothing after the timeout.
  std::optional<int> wait(std::chrono::milliseconds timeout = 20s) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!status_) {
      int raw = 0;
      const pid_t done = waitpid(pid_, &raw, WNOHANG);
      if (done == pid_) {
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      } else if (std::chrono::steady_clock::now() > until) {
        return std::nullopt;
      } else {
        std::this_thread::sleep_for(10ms);
      }
    }
    return status_;
  }

  pid_t pid() const { return pid_; }
  std::string out() const { return readFile(out_); }
  std::string err() const { return readFile(err_); }

 private:
  static void redirect(int fd, const fs::path& path) {
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file >= 0) dup2(file, fd);
  }

  fs::path out_, err_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

struct Outcome {
  int status = -1;
  std::string out, err;
};

Outcome runProgram(std::vector<std::string> args, const fs::path& folder, bool withDisplay = true) {
  args.insert(args.begin(), programPath());
  Process p(args, folder, withDisplay);
  const std::optional<int> status = p.wait();
  EXPECT_TRUE(status.has_value()) << "the program did not end";
  return {status.value_or(-1), p.out(), p.err()};
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// --- Headless runs -----------------------------------------------------------------------------

TEST(Program, HelpListsTheOptionsAndExitsZero) {
  NEED_PROGRAM();
  const Outcome o = runProgram({"--help"}, testFolder());
  EXPECT_EQ(o.status, 0);
  EXPECT_TRUE(contains(o.out, "Usage: hoplark")) << o.out;
  EXPECT_TRUE(contains(o.out, "--idle-exit")) << o.out;
  EXPECT_EQ(o.err, "");
}

TEST(Program, WrongOptionsExitTwoWithTheUsage) {
  NEED_PROGRAM();
  const struct {
    std::vector<std::string> args;
    const char* named;
  } cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--headless", "--seed", "x"}, "\"x\""},
      {{"--headless", "--volume"}, "--volume"},
      {{"--headless", "--record", "r.keys"}, "--record"},
  };
  const fs::path folder = testFolder();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    const Outcome o = runProgram(c.args, folder);
    EXPECT_EQ(o.status, 2);
    EXPECT_TRUE(contains(o.err, c.named)) << o.err;
    EXPECT_TRUE(contains(o.err, "Usage: hoplark")) << o.err;
    EXPECT_EQ(o.out, "");
  }
  EXPECT_FALSE(fs::exists(folder / "r.keys"));
}

TEST(Program, BadKeyScriptExitsTwoNamingItsLine) {
  NEED_PROGRAM();
  const fs::path folder = testFolder();
  writeFile(folder / "bad.keys", "# a script\n@1 Space\n@2 Jump\n@3 quit\n");
  const struct {
    const char* script;
    const char* named;
  } cases[] = {
      {"bad.keys", "bad.keys:3:"},
      {"missing.keys", "missing.keys"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const Outcome o =
        runProgram({"--headless", "--input", c.script, "--screenshot", "s.png"}, folder);
    EXPECT_EQ(o.status, 2);
    EXPECT_TRUE(contains(o.err, c.named)) << o.err;
  }
  EXPECT_FALSE(fs::exists(folder / "s.png")) << "the game must not run on a bad script";
}

TEST(Program, UnwritableOutputIsRefusedBeforeTheGame) {
  NEED_PROGRAM();
  const fs::path folder = testFolder();
  const Outcome o =
      runProgram({"--headless", "--wav", "no/such/folder/a.wav", "--text", "t.txt"}, folder);
  EXPECT_EQ(o.status, 2);
  EXPECT_TRUE(contains(o.err, "no/such/folder/a.wav")) << o.err;
  EXPECT_FALSE(fs::exists(folder / "t.txt"));
}

// A short game: through the title, the records and the speed prompt, a few moves, then quit.
const char* const kShortGame =
    "idle Space\n"
    "idle Space\n"
    "idle \"3\"\n"
    "idle Enter\n"
    "+0.5 numlock on\n"
    "+0.2 KP6\n"
    "+0.3 KP6\n"
    "+0.3 KP9\n"
    "+0.4 KP4\n"
    "+1.5 quit\n";

TEST(Program, SameScriptSeedAndStartTimeGiveIdenticalDumps) {
  NEED_PROGRAM();
  std::vector<fs::path> folders;
  for (const char* run : {".first", ".second"}) {
    const fs::path folder = testFolder(run);
    writeFile(folder / "game.keys", kShortGame);
    const Outcome o = runProgram(
        {"--headless", "--input", "game.keys", "--seed", "77", "--start-time", "08:15:30.25",
         "--screenshot", "end.png", "--text", "end.txt", "--wav", "end.wav"},
        folder);
    EXPECT_EQ(o.status, 0) << o.err;
    folders.push_back(folder);
  }
  const std::optional<Image> picture = readPng(folders[0] / "end.png");
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->width, 320);
  EXPECT_EQ(picture->height, 200);
  const std::string text = readFile(folders[0] / "end.txt");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25) << text;
  EXPECT_GT(readFile(folders[0] / "end.wav").size(), 44u) << "the level start plays tones";
  for (const char* file : {"end.png", "end.txt", "end.wav", "SCORES.DAT"}) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(fs::exists(folders[0] / file));
    EXPECT_EQ(readFile(folders[0] / file), readFile(folders[1] / file));
  }
}

TEST(Program, HeadlessRunEndsAtTheIdleLimitWithItsDumps) {
  NEED_PROGRAM();
  const fs::path folder = testFolder();
  const auto start = std::chrono::steady_clock::now();
  const Outcome o = runProgram(
      {"--headless", "--idle-exit", "600", "--start-time", "12:00:00", "--screenshot", "t.png"},
      folder);
  EXPECT_EQ(o.status, 3) << o.err;
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "model time runs flat out";
  EXPECT_TRUE(readPng(folder / "t.png").has_value());
}

TEST(Program, WithoutADisplayItSaysSoAndNamesHeadless) {
  NEED_PROGRAM();
  const Outcome o = runProgram({"--mute"}, testFolder(), false);
  EXPECT_EQ(o.status, 1);
  EXPECT_TRUE(contains(o.err, "--headless")) << o.err;
}

// --- In a window -------------------------------------------------------------------------------

// One window test at a time on a display: the windows open in the same place, and reading one
// back must not see another.
class DisplayTurn {
 public:
  DisplayTurn() {
    std::string display = std::getenv("DISPLAY");
    for (char& c : display) {
      if (c == ':' || c == '/' || c == '.') c = '_';
    }
    const fs::path lock =
        fs::path(HOPLARK_TEST_OUTPUT_DIR) / "e2e" / ("display" + display + ".lock");
    fs::create_directories(lock.parent_path());
    fd_ = open(lock.c_str(), O_RDWR | O_CREAT, 0666);
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~DisplayTurn() {
    if (fd_ >= 0) close(fd_);
  }
  DisplayTurn(const DisplayTurn&) = delete;
  DisplayTurn& operator=(const DisplayTurn&) = delete;

 private:
  int fd_ = -1;
};

// Runs xdotool; its output, or nothing when it failed or took too long.
std::optional<std::string> xdotool(const std::vector<std::string>& args, const fs::path& folder) {
  std::vector<std::string> all{"xdotool"};
  all.insert(all.end(), args.begin(), args.end());
  Process p(all, folder);
  const std::optional<int> status = p.wait(10s);
  if (status != 0) return std::nullopt;
  return p.out();
}

// The program's window, once it is there.
std::optional<unsigned long> findWindow(const Process& program, const fs::path& folder) {
  const auto out = xdotool(
      {"search", "--sync", "--all", "--pid", std::to_string(program.pid()), "--name", "^Hoplark$"},
      folder);
  if (!out || out->empty()) return std::nullopt;
  return std::stoul(*out);
}

#ifdef HOPLARK_HAVE_XLIB
// The few calls of the X library these tests need, looked up at run time so that the tests link
// without it.
class XServer {
 public:
  XServer() {
    lib_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib_) return;
    if (!find(open_, "XOpenDisplay") || !find(close_, "XCloseDisplay") ||
        !find(atom_, "XInternAtom") || !find(send_, "XSendEvent") || !find(flush_, "XFlush") ||
        !find(image_, "XGetImage") || !find(attributes_, "XGetWindowAttributes")) {
      return;
    }
    display_ = open_(nullptr);
  }
  // The library stays loaded: it cannot be unloaded and loaded again safely.
  ~XServer() {
    if (display_) close_(display_);
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool ok() const { return display_ != nullptr; }

  // Asks the window to close, as a window manager's close button does.
  void closeWindow(unsigned long window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom_(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(atom_(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    send_(display_, window, False, NoEventMask, &event);
    flush_(display_);
  }

  // The window's pixels as 0xRRGGBB; nothing unless the display has 24-bit true colour.
  std::optional<Image> grab(unsigned long window) {
    XWindowAttributes a{};
    if (!attributes_(display_, window, &a) || a.depth < 24 || a.visual->red_mask != 0xFF0000 ||
        a.visual->green_mask != 0xFF00 || a.visual->blue_mask != 0xFF) {
      return std::nullopt;
    }
    XImage* shot = image_(display_, window, 0, 0, static_cast<unsigned>(a.width),
                          static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (!shot) return std::nullopt;
    Image picture{a.width, a.height, {}};
    for (int y = 0; y < a.height; ++y) {
      for (int x = 0; x < a.width; ++x) {
        picture.rgb.push_back(static_cast<std::uint32_t>(XGetPixel(shot, x, y) & 0xFFFFFF));
      }
    }
    XDestroyImage(shot);
    return picture;
  }

 private:
  template <typename F>
  bool find(F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(lib_, name));
    return f != nullptr;
  }

  void* lib_ = nullptr;
  Display* display_ = nullptr;
  Display* (*open_)(const char*) = nullptr;
  int (*close_)(Display*) = nullptr;
  Atom (*atom_)(Display*, const char*, Bool) = nullptr;
  Status (*send_)(Display*, Window, Bool, long, XEvent*) = nullptr;
  int (*flush_)(Display*) = nullptr;
  XImage* (*image_)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
  Status (*attributes_)(Display*, Window, XWindowAttributes*) = nullptr;
};
#endif

TEST(Window, ScriptedRunShowsWhatTheHeadlessRunShows) {
  NEED_DISPLAY();
  DisplayTurn turn;
  const std::vector<std::string> common = {"--input",      "game.keys", "--seed",       "9",
                                           "--start-time", "21:00:00",  "--screenshot", "end.png"};
  const fs::path window = testFolder(".window"), headless = testFolder(".headless");
  for (const fs::path& folder : {window, headless}) writeFile(folder / "game.keys", kShortGame);
  std::vector<std::string> args = common;
  args.insert(args.end(), {"--mute", "--scale", "1"});
  const auto start = std::chrono::steady_clock::now();
  const Outcome shown = runProgram(args, window);
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_GT(std::chrono::steady_clock::now() - start, 3s) << "a window keeps to real time";
  args = common;
  args.push_back("--headless");
  const Outcome replayed = runProgram(args, headless);
  EXPECT_EQ(replayed.status, 0) << replayed.err;
  ASSERT_TRUE(readPng(window / "end.png").has_value());
  EXPECT_EQ(readFile(window / "end.png"), readFile(headless / "end.png"));
}

#ifdef HOPLARK_HAVE_XLIB
TEST(Window, KeysTypedAreRecordedAndTheRecordingReplaysHeadless) {
  NEED_DISPLAY();
  DisplayTurn turn;
  XServer x;
  ASSERT_TRUE(x.ok());
  const fs::path folder = testFolder();
  Process program({programPath(), "--mute", "--scale", "1", "--record", "game.keys", "--seed", "5",
                   "--start-time", "10:00:00", "--screenshot", "window.png"},
                  folder);
  const std::optional<unsigned long> window = findWindow(program, folder);
  ASSERT_TRUE(window.has_value()) << program.err();
  std::this_thread::sleep_for(800ms);  // at the title's key wait
  for (const char* key : {"space", "6", "shift+a", "KP_8"}) {
    ASSERT_TRUE(xdotool({"key", "--window", std::to_string(*window), key}, folder)) << key;
    std::this_thread::sleep_for(300ms);
  }
  x.closeWindow(*window);
  ASSERT_EQ(program.wait(), 0) << program.err();

  const std::string recording = readFile(folder / "game.keys");
  for (const char* line : {"\nseed 5\n", "\nstart 10:00:00.00\n", " Space\n", " 6\n",
                           " shift down\n", " A\n", " shift up\n"}) {
    EXPECT_TRUE(contains(recording, line)) << line << " in\n" << recording;
  }
  EXPECT_TRUE(contains(recording, " KP8\n")) << recording;
  EXPECT_FALSE(contains(recording, " 8\n")) << "a keypad press is one key, not two:\n" << recording;
  EXPECT_TRUE(recording.ends_with(" quit\n")) << recording;

  const Outcome replay =
      runProgram({"--headless", "--input", "game.keys", "--screenshot", "replay.png"}, folder);
  EXPECT_EQ(replay.status, 0) << replay.err;
  ASSERT_TRUE(readPng(folder / "window.png").has_value());
  EXPECT_EQ(readFile(folder / "window.png"), readFile(folder / "replay.png"));
}

// Where the 320x200 picture lands in the window.
struct Placement {
  const char* name;
  std::vector<std::string> args;
  int windowWidth, windowHeight;  // a window of another size than the options give is resized
  int left, top, width, height;   // the picture's place in it
};

TEST(Window, ThePictureFillsItsPlaceSharplyAtItsProportions) {
  NEED_DISPLAY();
  const Placement cases[] = {
      {"4:3, each pixel 2 wide and 2.4 tall", {"--scale", "2"}, 640, 480, 0, 0, 640, 480},
      {"square pixels", {"--scale", "2", "--no-aspect"}, 640, 400, 0, 0, 640, 400},
      {"letterboxed in a wider window", {"--scale", "2"}, 800, 480, 80, 0, 640, 480},
      {"letterboxed in a taller window", {"--scale", "2"}, 640, 600, 0, 60, 640, 480},
  };
  XServer x;
  ASSERT_TRUE(x.ok());
  for (const Placement& c : cases) {
    SCOPED_TRACE(c.name);
    DisplayTurn turn;
    const fs::path folder = testFolder();
    std::vector<std::string> args{programPath(), "--mute", "--screenshot", "end.png"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Process program(args, folder);
    const std::optional<unsigned long> window = findWindow(program, folder);
    ASSERT_TRUE(window.has_value()) << program.err();
    const std::string id = std::to_string(*window);
    ASSERT_TRUE(xdotool(
        {"windowsize", "--sync", id, std::to_string(c.windowWidth), std::to_string(c.windowHeight)},
        folder));
    std::this_thread::sleep_for(1s);  // the title drawn, the resize followed
    const std::optional<Image> shown = x.grab(*window);
    x.closeWindow(*window);
    ASSERT_EQ(program.wait(), 0) << program.err();
    if (!shown) GTEST_SKIP() << "the display has no 24-bit true colour to read back";
    ASSERT_EQ(shown->width, c.windowWidth);
    ASSERT_EQ(shown->height, c.windowHeight);
    const std::optional<Image> picture = readPng(folder / "end.png");
    ASSERT_TRUE(picture.has_value());

    // The middle of every picture pixel shows its colour exactly, give or take the filter's
    // rounding; outside the picture the window is black.
    int wrong = 0;
    for (int y = 0; y < 200; ++y) {
      for (int px = 0; px < 320; ++px) {
        const int wx = c.left + (2 * px + 1) * c.width / 640;
        const int wy = c.top + (2 * y + 1) * c.height / 400;
        const std::uint32_t want = picture->rgb[static_cast<std::size_t>(y * 320 + px)];
        const std::uint32_t got = shown->rgb[static_cast<std::size_t>(wy * c.windowWidth + wx)];
        for (int shift : {0, 8, 16}) {
          const int d =
              static_cast<int>((want >> shift) & 255) - static_cast<int>((got >> shift) & 255);
          if (d > 3 || d < -3) {
            if (++wrong <= 5)
              ADD_FAILURE() << "pixel " << px << "," << y << " at " << wx << "," << wy << ": "
                            << std::hex << got << " for " << want;
            break;
          }
        }
      }
    }
    EXPECT_EQ(wrong, 0);
    for (const auto& [bx, by] :
         {std::pair{c.left / 2, c.windowHeight / 2}, std::pair{c.windowWidth / 2, c.top / 2}}) {
      if (bx < c.left || by < c.top) {
        EXPECT_EQ(shown->rgb[static_cast<std::size_t>(by * c.windowWidth + bx)], 0u)
            << "letterbox at " << bx << "," << by;
      }
    }
  }
}
#endif

}  // namespace
}  // namespace hoplark
