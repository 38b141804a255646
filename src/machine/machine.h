#pragma once
// The Machine: a model of the PC the game is made for. The game sees only this class, and of it
// only what the game's own statements do; its host and the tests hold it as a MachinePort
// (machine_port.h), which adds the devices, the clock and the frames they look at. Every
// operation that takes time on that PC takes model time here, counted in microseconds and
// advanced only by the Machine; the host relates model time to the world.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/file_system.h"
#include "machine/keyboard.h"
#include "machine/program_end.h"
#include "machine/random.h"
#include "machine/saved_rect.h"
#include "machine/screen.h"
#include "machine/speaker.h"
#include "machine/text_files.h"

namespace hoplark {

class Host;
class MachinePort;
enum class SyncPoint;

struct MachineConfig {
  double pace = 1.0;                   // scales the busy costs: delay counts and key polls
  std::int64_t startCentis = 0;        // time of day at start, in 1/100 s
  std::optional<std::uint32_t> seed;   // replaces the clock reading the game seeds with
  std::filesystem::path folder = ".";  // where the game's files live
  bool synthesize = false;             // render the speaker's PCM as model time advances
  int volume = 100;                    // 0..100
  // The key layout outside line input (see keyboard.h): false for the modern one, where arrows
  // and navigation keys give direction digits; true for exactly the old PC's key texts.
  bool classicKeys = false;
  // The speaker's sound through a model of the PC speaker's cone (speaker_filter.h).
  bool speakerFilter = false;
  // The world's files, through which the game's are read and written; it outlives the Machine.
  // The program gives its system's (src/platform's systemFiles()). Without any, every file the
  // game opens fails and says so, so that a program that forgot them loses no record in silence.
  const FileSystem* files = nullptr;
  // Where the game's messages to the player go (the program's standard error); none when empty.
  std::function<void(std::string_view)> report;
};

// The line the game is reading, if any: a host may offer the player a way to type it (the page's
// number pad for a number, the system keyboard for a text).
enum class LineInput { None, Number, Text };

class Machine {
 public:
  // Model costs at pace 1, in microseconds.
  static constexpr double kDelayCountMicros = 20;
  static constexpr double kPollMicros = 500;
  static constexpr double kFrameHz = 70.086;
  static constexpr double kClockTickSeconds = 1 / 18.2;

  // --- Screen -----------------------------------------------------------------------------
  void openScreen();
  void clearScreen();
  void drawLine(float x1, float y1, float x2, float y2, float colour);
  void drawBox(float x1, float y1, float x2, float y2, float colour);
  void fillBox(float x1, float y1, float x2, float y2, float colour);
  void drawCircle(float cx, float cy, float r, float colour);
  void saveRect(float x1, float y1, float x2, float y2, SavedRect& buffer);
  // Stops the game with "Illegal function call" when the rectangle would leave the screen.
  void restoreRect(float x, float y, const SavedRect& buffer);
  void setTextColour(float colour);
  void setCursor(float row);
  void setCursor(float row, float column);
  void printText(std::string_view text, bool lineEnd = false);
  void printNumber(float value, bool lineEnd = false);
  void endLine() { printText("", true); }
  void tabTo(float column);
  void setPaletteEntry(float index, float red, float green, float blue);
  void setDisplayStart(float low, float high);

  // --- Sound ------------------------------------------------------------------------------
  void playMusic(std::string_view text);
  void playTone(float hz, float ticks);

  // --- Keyboard ---------------------------------------------------------------------------
  void defineKeyTrap(int n, std::string_view definition) { keyboard_.defineTrap(n, definition); }
  void enableKeyTrap(int n) { keyboard_.enableTrap(n); }
  // The next key text or "", without waiting, in the configured key layout. `atKeyWait` marks
  // the polls of a key wait.
  std::string pollKey(bool atKeyWait = false);
  // Polls at a key wait until a key comes and returns it: the same as calling pollKey(true)
  // until it gives a key, except that the polls in which nothing can happen pass at once, so
  // that a game waiting for a key costs the machine nothing.
  std::string waitForKey();
  // Line input at the cursor: Enter ends it; "Redo from start" for a line that is no number.
  float readNumber();
  std::string readText(std::string_view prompt);

  // --- Clock and timer --------------------------------------------------------------------
  float secondsSinceMidnight() const;
  // An empty loop of `counts` counts (none when below 1); each count a point for due events.
  void emptyLoop(float counts);
  // Waits `seconds`; a key or a due periodic event ends the wait early.
  void sleepOrKey(float seconds);
  // Waits for the next display frame, so that what was drawn is shown for one frame.
  void waitFrame();
  void definePeriodicEvent(float seconds, std::function<void()> handler);
  void enablePeriodicEvent();
  void disablePeriodicEvent();
  bool periodicEventEnabled() const { return periodic_.enabled; }
  // Runs a due periodic handler, unless one is running or a OneStep is open.
  void serviceEvents();
  // While one of these lives, no periodic handler runs: the game's step stays whole.
  class OneStep {
   public:
    explicit OneStep(Machine& m) : m_(m) { ++m_.oneStepDepth_; }
    ~OneStep() { --m_.oneStepDepth_; }
    OneStep(const OneStep&) = delete;
    OneStep& operator=(const OneStep&) = delete;

   private:
    Machine& m_;
  };

  // --- Random -----------------------------------------------------------------------------
  void seedRandom(float value);
  float randomUnit() { return random_.unit(); }

  // --- Text files -------------------------------------------------------------------------
  bool fileExists(std::string_view name) const { return files_.exists(name); }
  bool openInput(std::string_view name) { return files_.openInput(name); }
  // The lock of the folder of the game's files, held while a file is read, changed and written
  // again, so that another game in the folder cannot do the same in between.
  LockAttempt lockFolder(std::chrono::milliseconds patience) const {
    return files_.lockFolder(patience);
  }
  bool openOutput(std::string_view name,
                  TextFiles::Durability durability = TextFiles::Durability::Durable) {
    return files_.openOutput(name, durability);
  }
  void writeLine(std::string_view text) { files_.writeLine(text); }
  void writeNumber(float value) { files_.writeNumber(value); }
  ReadStatus readItem(std::string& text) { return files_.readItem(text); }
  ReadStatus readItem(float& number) { return files_.readItem(number); }
  // The same, stopping the game with "Input past end of file" past the end.
  std::string readItemText();
  float readItemNumber();
  bool closeFile() { return files_.closeFile(); }
  const std::string& fileError() const { return files_.error(); }

  // --- Messages ---------------------------------------------------------------------------
  // A problem the game tells the player about and plays on, such as a score file it cannot
  // write: one line, through the channel the program gave.
  void report(std::string_view message) const {
    if (config_.report) config_.report(message);
  }

  // --- Ending -----------------------------------------------------------------------------
  // Closes files, silences and empties the tone queue, restores the display, ends the program.
  [[noreturn]] void quitGame() { endProgram(kExitEnded); }
  // The same cleanup, ending with the given status (the window closed, the idle limit).
  [[noreturn]] void endProgram(int status);
  // Stops the game with a service's fixed message.
  [[noreturn]] void fatal(const std::string& message);

 protected:
  // Only a MachinePort is made, and it names itself as `port`: the host is handed that side.
  Machine(Host& host, MachineConfig config, MachinePort& port);

  // Lets model time pass in a wait until `until`; ends early on a key or a due event if asked.
  void waitUntil(std::int64_t until, bool wakeOnKey, bool wakeOnEvent);
  // Hands the picture to the host when it changed since the last one presented.
  void presentIfChanged();
  // Renders any speaker samples up to now and hands them to the host.
  void flushAudio();
  // The model time of a frame boundary, the first at frame 1.
  static std::int64_t frameTime(std::int64_t frame);

 private:
  friend class MachinePort;

  // The first frame whose boundary lies after `time`.
  static std::int64_t firstFrameAfter(std::int64_t time);

  struct Periodic {
    bool defined = false, enabled = false;
    std::int64_t period = 0, due = 0;
    std::function<void()> handler;
  };

  void passTime(std::int64_t micros, SyncPoint point);
  void reachHost(SyncPoint point);
  bool eventDue() const;
  void enqueueSound(const SoundEntry& entry);
  std::int64_t cost(double modelMicros) const;
  static std::int64_t duration(double seconds);
  void silenceSpeaker();
  void renderAhead();
  // The next key text in the classic layout, as line input reads it.
  std::string pollClassicKey(bool atKeyWait);
  void passIdlePolls();
  std::string readLine(LineInput kind);

  Host& host_;
  MachinePort& port_;
  MachineConfig config_;
  Screen screen_;
  Speaker speaker_;
  Keyboard keyboard_;
  Random random_;
  TextFiles files_;
  Periodic periodic_;
  bool inHandler_ = false;
  int oneStepDepth_ = 0;
  bool displayRestored_ = false;
  LineInput lineInput_ = LineInput::None;  // inside line input, which reads the keys as typed

  std::int64_t now_ = 0;
  std::int64_t hostDeadline_ = 0;
  std::int64_t pollDeadline_ = 0;  // polls before it need not reach the host
  std::int64_t delayCountCost_ = 20;
  std::int64_t pollCost_ = 500;
  std::int64_t frameIndex_ = 1;
  std::int64_t nextFrameTime_ = 0;
  std::int64_t framesPresented_ = 0;
  std::uint64_t presentedVersion_ = ~0ULL;
  std::vector<std::int16_t> audioBuffer_;
  std::uint64_t aheadChanges_ = ~0ULL;  // the schedule's changes when last rendered ahead
  std::int64_t aheadUntil_ = 0;
};

}  // namespace hoplark
