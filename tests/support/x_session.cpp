/*
 * Runs the game's program as a child process and, for window tests, on an Xvfb server of its own,
 * then compares what the window shows with expected pictures. Process forks the child, keeps its
 * files in the given folder and collects its exit status. XSession runs the server through a
 * Process, connects to it with an X library loaded at run time and sets DISPLAY, which programs
 * started later inherit. Keys go through xdotool; window reads and the close request use the
 * connection.
 */
#include "support/x_session.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// Without the headers a stub Library is built whose load() returns null, so the tests still
// compile and XSession reports the lack in error_.
#define HOPLARK_HAVE_XLIB 1
#endif

namespace hoplark::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string programPath() {
  const char* path = std::getenv("HOPLARK_BINARY");
  // A std::string must not be built from a null pointer, so an unset variable becomes an empty
  // path.
  return path ? path : "";
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

namespace {

// The running test's own folder of outputs, made afresh by testFolder.
fs::path outputFolder(const std::string& suffix = "") {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // A parameterised test has slashes in its names, which become nested folders here.
  const std::string name =
      info ? std::string(info->test_suite_name()) + "." + info->name() : "outside-a-test";
  return fs::path(HOPLARK_TEST_OUTPUT_DIR) / "e2e" / (name + suffix);
}

}  // namespace

// Deletes what an earlier run left. A test that wants two folders needs two suffixes, as a second
// call with the same one empties the first.
fs::path testFolder(const std::string& suffix) {
  const fs::path dir = outputFolder(suffix);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// SDL's disk driver writes the samples to a file instead of a sound card. The file goes to shared
// memory when that is writable, with the process id in its name to keep parallel tests apart. The
// variables are set in this process, so only programs started afterwards see them.
fs::path useSoundCardStandIn(const fs::path& folder) {
  const fs::path memory = "/dev/shm";
  fs::path device = fs::is_directory(memory) && ::access(memory.c_str(), W_OK) == 0
                        ? memory / ("hoplark-sound-" + std::to_string(::getpid()))
                        : folder / "device";
  // The += of a path adds no separator: "device" becomes "device.raw".
  device += ".raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", device.c_str(), 1);
  setenv("HOPLARK_REPORT", "1", 1);
  return device;
}

// --- Process -----------------------------------------------------------------------------------

namespace {

void redirect(int fd, const fs::path& path) {
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file >= 0) dup2(file, fd);
}

fs::path outputFile(const std::vector<std::string>& args, const fs::path& folder,
                    const char* extension) {
  // "/opt/game" with ".out" gives "game.out" in the folder. Two runs of one program in one folder
  // share these names, and the later run truncates them. An empty argument list throws here,
  // before any fork.
  return folder / (fs::path(args.at(0)).filename().string() + extension);
}

}  // namespace

Process::Process(const std::vector<std::string>& args, const fs::path& folder, bool withDisplay)
    : out_(outputFile(args, folder, ".out")), err_(outputFile(args, folder, ".err")) {
  // Taken before the fork, so that the child can tell whether its parent is still the same
  // process.
  const pid_t parent = getpid();
  // The program's settings file and data folder live in the test's folder, never in the user's
  // own.
  const std::string configHome = fs::absolute(folder).string();
  const std::string dataHome = (fs::absolute(folder) / "data").string();
  // If fork fails, pid_ is -1: running() is then false and wait() returns no status.
  pid_ = fork();
  if (pid_ == 0) {
    // A test that dies leaves no program or X server behind, even one that died just now.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal is not sent for a parent that died before prctl ran. The child then has a
    // new parent already and leaves by itself.
    if (getppid() != parent) _exit(125);
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    // Nor does anything it runs (a GL driver's caches, say) write to the user's home.
    setenv("HOME", configHome.c_str(), 1);
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    setenv("XDG_CACHE_HOME", (configHome + "/.cache").c_str(), 1);
    // _exit skips the exit handlers and stream buffers copied from the test program, which would
    // otherwise run or be written twice.
    if (chdir(folder.c_str()) != 0) _exit(126);
    redirect(STDOUT_FILENO, out_);
    redirect(STDERR_FILENO, err_);
    // Both variables must go, or the program could still reach the display of the desktop the
    // tests run on.
    if (!withDisplay) {
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execvp finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp failed; 127 is also the shell's status for a command not found.
    _exit(127);
  }
}

Process::Process(Process&& other) noexcept
    : out_(std::move(other.out_)),
      err_(std::move(other.err_)),
      pid_(other.pid_),
      status_(other.status_) {
  // Without this the moved-from object's destructor would kill the child that now belongs to the
  // new one.
  other.pid_ = -1;
}

Process::~Process() {
  // A stored status means the child was already reaped; its id may by now belong to another
  // process and must not be signalled.
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    // Reaps the killed child, so that no zombie stays behind.
    waitpid(pid_, nullptr, 0);
  }
}

// Not a pure query: the call that finds the child ended also reaps it and stores its status, and
// later calls answer from that.
bool Process::running() {
  if (pid_ <= 0 || status_) return false;
  int raw = 0;
  if (waitpid(pid_, &raw, WNOHANG) != pid_) return true;
  // A child ended by a signal gets 128 plus its number, as in a shell: SIGKILL, 9, gives 137.
  status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return false;
}

std::optional<int> Process::wait(std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (running()) {
    // On a timeout the child goes on running; the caller may wait again, stop it or let the
    // destructor kill it.
    if (std::chrono::steady_clock::now() > until) return std::nullopt;
    std::this_thread::sleep_for(10ms);
  }
  return status_;
}

// Asks with SIGTERM first, so that the child can clean up, and uses SIGKILL only after the grace
// has passed.
void Process::stop(std::chrono::milliseconds grace) {
  if (!running()) return;
  kill(pid_, SIGTERM);
  if (!wait(grace)) {
    kill(pid_, SIGKILL);
    wait();
  }
}

Outcome runProgram(std::vector<std::string> args, const fs::path& folder, bool withDisplay) {
  args.insert(args.begin(), programPath());
  Process p(args, folder, withDisplay);
  const std::optional<int> status = p.wait();
  EXPECT_TRUE(status.has_value()) << "the program did not end";
  // A program that did not end is reported with -1, and the destructor of p kills it on return.
  return {status.value_or(-1), p.out(), p.err()};
}

// --- Comparing pictures ------------------------------------------------------------------------

namespace {

bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16}) {
    // The channels are taken as int, so a difference may be negative. With a tolerance of 8, 0x10
    // against 0x18 passes and 0x19 does not; the top byte is not compared.
    const int d = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

}  // namespace

::testing::AssertionResult showsPicture(const Image& window, const Image& picture, Rect place,
                                        int tolerance, int allowed) {
  // The picture's size is a divisor below and the place bounds the window index, so both are
  // checked first.
  if (picture.width <= 0 || picture.height <= 0 || place.left < 0 || place.top < 0 ||
      place.left + place.width > window.width || place.top + place.height > window.height) {
    return ::testing::AssertionFailure()
           << "the place does not fit the " << window.width << "x" << window.height << " window";
  }
  int wrong = 0;
  std::ostringstream first;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // Samples the middle of the area each picture pixel covers, away from edges that scaling may
      // blend. For a picture 320 wide shown 960 wide, x = 0 reads column 960 / 640 = 1, the middle
      // of 0 to 2, and x = 1 reads column 4.
      const int wx = place.left + (2 * x + 1) * place.width / (2 * picture.width);
      const int wy = place.top + (2 * y + 1) * place.height / (2 * picture.height);
      const std::uint32_t want = picture.rgb[static_cast<std::size_t>(y * picture.width + x)];
      const std::uint32_t got = window.rgb[static_cast<std::size_t>(wy * window.width + wx)];
      if (near(want, got, tolerance)) continue;
      // All wrong pixels are counted, but only the first five are described, to keep the message
      // short.
      if (++wrong <= 5) {
        first << "\n  pixel " << x << "," << y << " at " << wx << "," << wy << ": " << std::hex
              << got << " for " << want << std::dec;
      }
    }
  }
  if (wrong <= allowed) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << wrong << " pixels differ (" << allowed << " may)" << first.str();
}

// --- The X server ------------------------------------------------------------------------------

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    // An empty PATH entry is passed over, though a shell would take it as the current folder.
    if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

namespace {

// The process id written in an X server's lock file, or -1.
pid_t lockOwner(int number) {
  std::istringstream text(readFile("/tmp/.X" + std::to_string(number) + "-lock"));
  long pid = -1;
  // The number is padded with spaces, which >> skips. An empty text leaves -1, which matches no
  // server's id.
  text >> pid;
  return static_cast<pid_t>(pid);
}

bool displayInUse(int number) {
  const std::string n = std::to_string(number);
  // Either file is enough. One left by a dead server also makes the number count as taken, which
  // only costs a try of the next.
  return fs::exists("/tmp/.X" + n + "-lock") || fs::exists("/tmp/.X11-unix/X" + n);
}

}  // namespace

#ifdef HOPLARK_HAVE_XLIB
namespace {

// The X library reports a failed request (a window that has just gone, say) to a handler; its
// default handler ends the test program. The calls that can fail say so by their results.
int ignoreError(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

// The few calls of the X library the tests need, looked up at run time so that the tests link
// without it. The library stays loaded: it cannot be unloaded and loaded again safely.
struct XSession::Library {
  // These types must match Xlib's own declarations, since find casts the looked-up address without
  // a check.
  Display* (*open)(const char*) = nullptr;
  int (*close)(Display*) = nullptr;
  Atom (*atom)(Display*, const char*, Bool) = nullptr;
  Status (*send)(Display*, Window, Bool, long, XEvent*) = nullptr;
  int (*flush)(Display*) = nullptr;
  XImage* (*image)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
  Status (*attributes)(Display*, Window, XWindowAttributes*) = nullptr;
  using ErrorHandler = int (*)(Display*, XErrorEvent*);
  ErrorHandler (*setErrorHandler)(ErrorHandler) = nullptr;

  // Displays pass as void*, so callers outside this struct need no X types.
  void* connect(const std::string& display) const { return open(display.c_str()); }
  void disconnect(void* display) const { close(static_cast<Display*>(display)); }

  static Library* load() {
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return nullptr;
    auto* l = new Library;
    // The chain stops at the first function not found, and load() then returns null, so a Library
    // in use has all its pointers set.
    if (find(lib, l->open, "XOpenDisplay") && find(lib, l->close, "XCloseDisplay") &&
        find(lib, l->atom, "XInternAtom") && find(lib, l->send, "XSendEvent") &&
        find(lib, l->flush, "XFlush") && find(lib, l->image, "XGetImage") &&
        find(lib, l->attributes, "XGetWindowAttributes") &&
        find(lib, l->setErrorHandler, "XSetErrorHandler")) {
      // The handler holds for the whole process, not for one connection.
      l->setErrorHandler(ignoreError);
      return l;
    }
    delete l;
    return nullptr;
  }

  template <typename F>
  static bool find(void* lib, F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(lib, name));
    return f != nullptr;
  }
};
#else
struct XSession::Library {
  void* connect(const std::string&) const { return nullptr; }
  void disconnect(void*) const {}
  static Library* load() { return nullptr; }
};
#endif

// Failures do not throw: error_ is set and the constructor returns before DISPLAY is touched.
XSession::XSession() {
  for (const char* tool : {"Xvfb", "xdotool"}) {
    if (!onPath(tool)) {
      error_ = std::string(tool) + " is not installed: the window tests need it (scripts/setup.sh" +
               " --test installs it)";
      return;
    }
  }
  x_.reset(Library::load());
  if (!x_) {
    error_ = "the X library libX11.so.6 could not be loaded (the window tests need it)";
    return;
  }
  // Numbers from a place of this process's own, so that parallel tests seldom meet.
  const int first = 100 + static_cast<int>(getpid() % 800);
  // Process id 12345 starts at 100 + 345 and tries :445 to :494. A taken number leaves error_
  // empty and the loop goes on; a server that cannot start sets it and ends the loop.
  for (int number = first; number < first + 50 && !connection_ && error_.empty(); ++number) {
    launch(number);
  }
  if (!connection_) {
    if (error_.empty()) error_ = "no X server started from :" + std::to_string(first) + " on";
    return;
  }
  // Saved before it is overwritten, for the destructor to put back.
  const char* previous = std::getenv("DISPLAY");
  if (previous) previousDisplay_ = previous;
  setenv("DISPLAY", display_.c_str(), 1);
}

// Starts Xvfb on the display number and waits until it answers. False when the number is taken
// (another server's lock appeared first) or the server did not come up (error_ says why then).
bool XSession::launch(int number) {
  if (displayInUse(number)) return false;
  const std::string name = ":" + std::to_string(number);
  server_.emplace(
      std::vector<std::string>{"Xvfb", name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
      folder_.path());
  const auto until = std::chrono::steady_clock::now() + 10s;
  // Connecting fails until the server listens, so it is tried every 20 ms; a server that has ended
  // stops the loop early.
  while (server_->running() && std::chrono::steady_clock::now() < until) {
    if (void* d = x_->connect(name)) {
      // Answered: but by this server, not one that took the number a moment before it.
      if (lockOwner(number) == server_->pid()) {
        connection_ = d;
        display_ = name;
        return true;
      }
      x_->disconnect(d);
      break;
    }
    std::this_thread::sleep_for(20ms);
  }
  // Asked before stop(), after which the server would no longer be running in either case.
  const bool hung = server_->running();
  server_->stop();
  // Fetched while server_ still holds the Process; reset() destroys it.
  const std::string log = server_->err();
  server_.reset();
  if (hung) error_ = "Xvfb " + name + " did not answer within 10 s: " + log;
  // A server that ended at once without another's lock in its place cannot start at all.
  if (!hung && !displayInUse(number)) error_ = "Xvfb " + name + " did not start: " + log;
  return false;
}

XSession::~XSession() {
  // The connection closes before its server stops, because Xlib by default ends the program when
  // it finds a connection broken.
  if (connection_) x_->disconnect(connection_);
  // A failed launch resets server_, so an empty one means the constructor never changed DISPLAY.
  if (!server_) return;
  server_->stop();
  if (previousDisplay_) {
    setenv("DISPLAY", previousDisplay_->c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
}

Process XSession::start(const std::vector<std::string>& args, const fs::path& folder) const {
  std::vector<std::string> all{programPath()};
  all.insert(all.end(), args.begin(), args.end());
  return Process(all, folder);
}

std::optional<std::string> XSession::xdotool(const std::vector<std::string>& args) const {
  if (!ok()) return std::nullopt;
  std::vector<std::string> all{"xdotool"};
  all.insert(all.end(), args.begin(), args.end());
  Process p(all, folder_.path());
  // An empty status, from a timeout, also differs from 0, so it counts as a failure; the
  // destructor of p then kills the hanging xdotool.
  if (p.wait(10s) != 0) return std::nullopt;
  return p.out();
}

std::optional<unsigned long> XSession::findWindow(const Process& program) const {
  // xdotool's --sync waits without end; the loop bounds the wait. The title may say more after
  // the game's name (a practice game).
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < until) {
    // --all asks for both the process id and the title to match. The pattern takes "Hoplark" and
    // "Hoplark - " with more after it, but not "Hoplark2".
    const auto out = xdotool({"search", "--all", "--onlyvisible", "--pid",
                              std::to_string(program.pid()), "--name", "^Hoplark( - |$)"});
    // xdotool prints one id to a line; stoul stops at the line end and so takes the first.
    if (out && !out->empty()) return std::stoul(*out);
    std::this_thread::sleep_for(50ms);
  }
  return std::nullopt;
}

bool XSession::sendKeys(unsigned long window, std::initializer_list<const char*> keys,
                        std::chrono::milliseconds between) const {
  for (const char* key : keys) {
    // With --window the event is sent to that window, whether or not it has the focus. On a
    // failure the keys before it have already been sent.
    if (!xdotool({"key", "--window", std::to_string(window), key})) return false;
    std::this_thread::sleep_for(between);
  }
  return true;
}

bool XSession::focus(unsigned long window) const {
  return xdotool({"windowfocus", "--sync", std::to_string(window)}).has_value();
}

bool XSession::pressKey(const std::string& key) const {
  // Without --window the key goes to whichever window has the focus, so focus() should come first.
  return xdotool({"key", key}).has_value();
}

bool XSession::pressKeypad(char digit) const {
  // Indexed by digit, with the key names that apply when Num Lock is off: '7' gives KP_Home.
  static constexpr const char* kKeys[] = {"KP_Insert", "KP_End",   "KP_Down",  "KP_Next",
                                          "KP_Left",   "KP_Begin", "KP_Right", "KP_Home",
                                          "KP_Up",     "KP_Prior"};
  if (digit < '0' || digit > '9') return false;
  return pressKey(kKeys[digit - '0']);
}

::testing::AssertionResult XSession::waitForPicture(unsigned long window, const Image& picture,
                                                    Rect place,
                                                    std::chrono::milliseconds timeout) const {
  const auto until = std::chrono::steady_clock::now() + timeout;
  ::testing::AssertionResult last = ::testing::AssertionFailure() << "the window was not read";
  std::optional<Image> shown;
  // The window is read at least once, even with a timeout of zero.
  do {
    shown = grab(window);
    last = shown ? showsPicture(*shown, picture, place)
                 : ::testing::AssertionFailure() << "the window could not be read back";
    if (last) return last;
    std::this_thread::sleep_for(50ms);
  } while (std::chrono::steady_clock::now() < until);
  // What the window showed instead, beside the test's other files, for the one who reads the log.
  if (shown) {
    // outputFolder only names the folder; testFolder would delete the test's other files.
    const fs::path kept = outputFolder() / "window-not-as-awaited.png";
    if (writePng(kept, *shown)) last << "; the window as last read: " << kept.string();
  }
  return last;
}

#ifdef HOPLARK_HAVE_XLIB
void XSession::closeWindow(unsigned long window) const {
  if (!connection_) return;
  auto* d = static_cast<Display*>(connection_);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = x_->atom(d, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  // The message a window manager sends for its close button: the program can end in its own way,
  // where destroying the window would not let it.
  event.xclient.data.l[0] = static_cast<long>(x_->atom(d, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  x_->send(d, window, False, NoEventMask, &event);
  // Xlib buffers requests, so without a flush the message could stay unsent.
  x_->flush(d);
}

std::optional<Image> XSession::grab(unsigned long window) const {
  if (!connection_) return std::nullopt;
  auto* d = static_cast<Display*>(connection_);
  XWindowAttributes a{};
  // The pixels are later used as 0xRRGGBB, so a window with another layout is refused rather than
  // read with wrong colours.
  if (!x_->attributes(d, window, &a) || a.depth < 24 || a.visual->red_mask != 0xFF0000 ||
      a.visual->green_mask != 0xFF00 || a.visual->blue_mask != 0xFF) {
    return std::nullopt;
  }
  XImage* shot = x_->image(d, window, 0, 0, static_cast<unsigned>(a.width),
                           static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  // Null when the server refuses, for instance for a window no longer visible; ignoreError lets
  // the call return so that this can be seen.
  if (!shot) return std::nullopt;
  Image picture{a.width, a.height, {}};
  picture.rgb.reserve(static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height));
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      // Row by row, the order in which showsPicture indexes; the mask drops whatever lies above
      // the 24 colour bits.
      picture.rgb.push_back(static_cast<std::uint32_t>(XGetPixel(shot, x, y) & 0xFFFFFF));
    }
  }
  // XGetPixel and XDestroyImage are macros that call through pointers in the image, so Library
  // need not look them up.
  XDestroyImage(shot);
  return picture;
}
#else
// Without Xlib no connection can exist, so these match what the real ones do when connection_ is
// null.
void XSession::closeWindow(unsigned long) const {}
std::optional<Image> XSession::grab(unsigned long) const {
  return std::nullopt;
}
#endif

}  // namespace hoplark::testing
