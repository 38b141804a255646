// The game stepped by frames: the same runs as on the caller's stack, byte for byte, however the
// model time is granted; the ends of a game, a fault inside it, and a game given up midway.

#include "app/stepped_game.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/key_script.h"
#include "app/messages.h"
#include "app/options.h"
#include "app/outputs.h"
#include "game/core/game_state.h"
#include "game/flow/sequence.h"
#include "hosts/headless/headless_host.h"
#include "machine/machine_port.h"
#include "platform/system_files.h"
#include "support/files.h"
#include "support/reference_runs.h"
#include "support/scratch_folder.h"
#include "support/test_game.h"

namespace hoplark {
namespace {

using testing::readFile;
using testing::Reference;
using testing::ScratchFolder;

const std::int64_t kFrameMicros = MachinePort::frameTime(1);
const auto kPollMicros = static_cast<std::int64_t>(Machine::kPollMicros);
const std::int64_t kSecond = 1000000;

// How model time is granted: the limit of each call of runUntil, from the first call on.
struct Grants {
  const char* name;
  std::function<std::int64_t(int call)> until;
  std::int64_t within;  // how far past a grant the game may stop
};

// Grants that fall anywhere in a frame: a microsecond, a third of a frame, a frame, eight and a
// half, three microseconds, two frames, five.
std::int64_t oddGrants(int call) {
  static const std::vector<std::int64_t> kCycle = {1, 4999, 14268, 123457, 3, 30001, 70000};
  static const std::int64_t kCycleSum = std::accumulate(kCycle.begin(), kCycle.end(), 0LL);
  const auto rounds = static_cast<std::size_t>(call) / kCycle.size();
  const auto rest = static_cast<std::ptrdiff_t>(static_cast<std::size_t>(call) % kCycle.size());
  return static_cast<std::int64_t>(rounds) * kCycleSum +
         std::accumulate(kCycle.begin(), kCycle.begin() + rest + 1, 0LL);
}

// Granted a frame at a time, the game stops within a poll of each frame boundary; otherwise at
// the next frame boundary at the latest.
const std::vector<Grants> kGrants = {
    {"a frame at a time", [](int call) { return MachinePort::frameTime(call + 1); }, kPollMicros},
    {"odd grants", oddGrants, kFrameMicros + kPollMicros},
    {"all at once", [](int) { return Host::kNever; }, 0},
};

// Steps a game to its end; how far past each grant it stopped, at least and at most.
struct Stepping {
  GameEnd end;
  std::int64_t leastPast = Host::kNever, mostPast = 0;
};

Stepping stepToEnd(SteppedGame& game, const Grants& grants) {
  Stepping stepping;
  for (int call = 0; call < 10000000; ++call) {
    const std::int64_t until = grants.until(call);
    if (auto end = game.runUntil(until)) {
      stepping.end = *end;
      return stepping;
    }
    const std::int64_t past = game.machine()->now() - until;
    stepping.leastPast = std::min(stepping.leastPast, past);
    stepping.mostPast = std::max(stepping.mostPast, past);
  }
  ADD_FAILURE() << "the game did not end";
  return stepping;
}

// A key script whose pictures go to `folder`.
KeyScript scriptIn(const std::string& file, const ScratchFolder& folder) {
  KeyScript script = loadKeyScript(file);
  script.dumpFolder = folder.path();
  return script;
}

// A headless run of a key script as the program makes one, in a scratch folder of its own: the
// screenshot, the text dump and the WAV file at the end, the script's own pictures, SCORES.DAT.
struct ScriptRun {
  ScriptRun(const std::string& scriptFile, const std::string& scores)
      : script(scriptIn(scriptFile, folder)), host(HeadlessOptions{script, 30, &out.wav}) {
    if (!scores.empty()) testing::writeFile(folder.scores(), scores);
    options.screenshot = (folder / "screenshot.png").string();
    options.text = (folder / "text.txt").string();
    options.wav = (folder / "speaker.wav").string();
    config.seed = script.seed;
    config.startCentis = script.startCentis.value_or(12 * 360000);
    config.classicKeys = script.classicKeys.value_or(false);
    config.folder = folder.path();
    config.files = &systemFiles();
    config.synthesize = true;
    config.report = [this](std::string_view message) { reports.emplace_back(message); };
  }

  // The program's run: the game to its end on the host it is given, then the dumps.
  GameEnd play(Host& playHost) {
    if (!openOutputs(options, out, messages)) return {kExitUsage, "outputs"};
    MachinePort machine(playHost, config);
    Game game{machine, {}};
    GameEnd end = playToEnd(game);
    playHost.ended();
    if (!writeDumps(options, machine, out, messages)) end.status = kExitFatal;
    return end;
  }

  // Every file the run left, by name.
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      files[entry.path().filename().string()] = readFile(entry.path());
    }
    return files;
  }

  ScratchFolder folder;
  KeyScript script;
  Options options;
  Outputs out;
  HeadlessHost host;
  MachineConfig config;
  std::vector<std::string> reports;
  Messages messages{[this](std::string_view line) { reports.emplace_back(line); }};
};

// The names of the files that are not the same in both, or are in one only.
std::vector<std::string> differing(const std::map<std::string, std::string>& a,
                                   const std::map<std::string, std::string>& b) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : a) {
    if (!b.contains(name) || b.at(name) != bytes) names.push_back(name);
  }
  for (const auto& [name, bytes] : b) {
    if (!a.contains(name)) names.push_back(name);
  }
  return names;
}

class SteppedReference : public ::testing::TestWithParam<Reference> {};

TEST_P(SteppedReference, WritesTheSameFilesAsTheGameOnTheCallersStack) {
  const std::string script = std::string(HOPLARK_SOURCE_DIR "/") + GetParam().script;
  ScriptRun direct(script, GetParam().scores);
  const GameEnd directEnd = direct.play(direct.host);
  const auto expected = direct.files();
  ASSERT_EQ(directEnd.status, kExitEnded) << directEnd.fatalMessage.value_or("");
  for (const char* dump : {"SCORES.DAT", "screenshot.png", "text.txt", "speaker.wav"}) {
    ASSERT_TRUE(expected.contains(dump)) << dump;
  }

  for (const Grants& grants : kGrants) {
    SCOPED_TRACE(grants.name);
    ScriptRun run(script, GetParam().scores);
    SteppedGame game(run.host, [&run](Host& host) { return run.play(host); });
    const Stepping stepping = stepToEnd(game, grants);

    EXPECT_EQ(stepping.end.status, directEnd.status);
    EXPECT_EQ(stepping.end.fatalMessage, directEnd.fatalMessage);
    EXPECT_EQ(run.reports, direct.reports);
    EXPECT_EQ(differing(run.files(), expected), std::vector<std::string>{});
    EXPECT_GE(stepping.leastPast, 0) << "the game stopped before its grant";
    EXPECT_LE(stepping.mostPast, grants.within) << "too far past a grant";
  }
}

INSTANTIATE_TEST_SUITE_P(ReferenceRuns, SteppedReference,
                         ::testing::ValuesIn(testing::kReferenceRuns),
                         [](const auto& test) { return std::string(test.param.name); });

// --- A game in a front end ----------------------------------------------------------------------

// A front end without devices that notes when it is told the game ended.
struct FrontEnd : HeadlessHost {
  explicit FrontEnd(std::vector<std::string>& log, KeyScript script = {}, double idleExit = 1e9)
      : HeadlessHost(HeadlessOptions{std::move(script), idleExit, nullptr}), log_(log) {}
  void ended() override { log_.emplace_back("front end told"); }
  std::vector<std::string>& log_;
};

// The game from start-up on the host it is given, as a program's entry plays it.
SteppedGame::Body wholeGame(const MachineConfig& config) {
  return [&config](Host& host) {
    MachinePort machine(host, config);
    Game game{machine, {}};
    return playToEnd(game);
  };
}

KeyPress pressOf(char c) {
  return *keyPressFor(PcKey{PcKey::Kind::Char, c, 0}, {});
}

TEST(SteppedGame, TheFrontEndPressesKeysOnTheMachineBetweenFrames) {
  ScratchFolder folder;
  std::vector<std::string> log;
  FrontEnd frontEnd(log);
  const MachineConfig config = testing::testConfig(folder.path());
  SteppedGame game(frontEnd, wholeGame(config));
  EXPECT_EQ(game.machine(), nullptr) << "no Machine before the game first reached its host";

  ASSERT_FALSE(game.runUntil(2 * kSecond));  // the title waits for a key
  MachinePort* machine = game.machine();
  ASSERT_NE(machine, nullptr);
  const std::int64_t stoppedAt = machine->now();
  EXPECT_FALSE(game.runUntil(kSecond));
  EXPECT_EQ(machine->now(), stoppedAt) << "a grant already passed runs nothing";
  EXPECT_EQ(machine->screen().textDump().find("High Scores"), std::string::npos);

  machine->keyboard().press(pressOf(' '));
  for (int frame = 0; frame < 70; ++frame) ASSERT_FALSE(game.runFor(kFrameMicros));
  EXPECT_EQ(game.machine(), machine);
  EXPECT_GE(machine->now(), 2 * kSecond + 70 * kFrameMicros) << "the grants add up";
  EXPECT_NE(machine->screen().textDump().find("High Scores"), std::string::npos)
      << "the key went on from the title to the records";
}

// How a game that played ten frames ends: on its own, by its host, or out of its body.
struct EndCase {
  const char* name;
  std::function<void(MachinePort&)> end;
  GameEnd expected;
};

class SteppedEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(SteppedEnd, ComesBackFromTheGamesStackAsItsEnd) {
  ScratchFolder folder;
  std::vector<std::string> log;
  FrontEnd frontEnd(log, {}, 0.5);
  const MachineConfig config = testing::testConfig(folder.path());
  SteppedGame game(frontEnd, [&](Host& host) {
    MachinePort machine(host, config);
    machine.openScreen();
    for (int frame = 0; frame < 10; ++frame) machine.waitFrame();
    GetParam().end(machine);
    return GameEnd{kExitUsage, "the body's own end"};
  });

  int frames = 0;
  std::optional<GameEnd> end;
  while (!(end = game.runFor(kFrameMicros)) && frames < 1000) ++frames;

  ASSERT_TRUE(end);
  EXPECT_EQ(end->status, GetParam().expected.status);
  EXPECT_EQ(end->fatalMessage, GetParam().expected.fatalMessage);
  EXPECT_GE(frames, 9) << "the game ended before its ten frames";
  EXPECT_EQ(game.machine(), nullptr) << "the Machine went with the game's stack";
  const std::optional<GameEnd> again = game.runFor(kFrameMicros);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, end->status);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, SteppedEnd,
    ::testing::Values(
        EndCase{"TheGameQuits", [](MachinePort& m) { m.quitGame(); }, {kExitEnded, {}}},
        EndCase{"AServiceStopsIt",
                [](MachinePort& m) { m.fatal(kIllegalFunctionCall); },
                {kExitFatal, kIllegalFunctionCall}},
        EndCase{"ItsHostEndsItAtTheIdleLimit",
                [](MachinePort& m) { m.waitForKey(); },
                {kExitIdleLimit, {}}},
        EndCase{"TheBodyReturns", [](MachinePort&) {}, {kExitUsage, "the body's own end"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SteppedGame, RethrowsAnyOtherExceptionToTheCaller) {
  std::vector<std::string> log;
  FrontEnd frontEnd(log);
  const MachineConfig config = testing::testConfig();
  SteppedGame game(frontEnd, [&](Host& host) -> GameEnd {
    MachinePort machine(host, config);
    machine.waitFrame();
    machine.waitFrame();
    throw std::logic_error("lost its way");
  });

  EXPECT_FALSE(game.runUntil(MachinePort::frameTime(1)));
  for (int call = 0; call < 2; ++call) {
    try {
      game.runUntil(MachinePort::frameTime(10));
      ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& error) {
      EXPECT_STREQ(error.what(), "lost its way");
    }
  }
  EXPECT_EQ(game.machine(), nullptr);
}

// A game given up by its front end before its end, at a point of its play.
struct StopCase {
  const char* name;
  const char* script;
  std::int64_t playedFor;  // 0: never run
  const char* shows;       // text on the screen where it is given up
};

class SteppedStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(SteppedStop, DestroyingItEndsTheGameAsAQuitWould) {
  ScratchFolder folder;
  std::vector<std::string> log;
  FrontEnd frontEnd(log, parseKeyScript(GetParam().script, "test script"));
  const MachineConfig config = testing::testConfig(folder.path());
  {
    SteppedGame game(frontEnd, [&](Host& host) {
      struct Unwound {
        std::vector<std::string>& log;
        ~Unwound() { log.emplace_back("the body's stack unwound"); }
      } unwound{log};
      MachinePort machine(host, config);
      Game played{machine, {}};
      const GameEnd end = playToEnd(played);
      log.push_back("the game ended with " + std::to_string(end.status) +
                    (machine.displayRestored() ? ", the display restored" : ""));
      host.ended();
      return end;
    });
    if (GetParam().playedFor > 0) {
      ASSERT_FALSE(game.runUntil(GetParam().playedFor));
      EXPECT_NE(game.machine()->screen().textDump().find(GetParam().shows), std::string::npos);
    }
    EXPECT_TRUE(log.empty());
  }
  const std::vector<std::string> ended = {"the game ended with 0, the display restored",
                                          "front end told", "the body's stack unwound"};
  EXPECT_EQ(log, GetParam().playedFor > 0 ? ended : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Stops, SteppedStop,
                         ::testing::Values(StopCase{"NeverRun", "", 0, ""},
                                           StopCase{"AtTheTitle", "", 2 * kSecond, ""},
                                           StopCase{"OnLevelOne",
                                                    "idle Space\nidle x\nidle 5\nidle Enter\n",
                                                    20 * kSecond, "Lives: 5"}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace hoplark
