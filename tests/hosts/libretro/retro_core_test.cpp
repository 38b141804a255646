// The core through a front end of the tests' own: the reference key scripts give the native
// headless program's pictures, samples and SCORES.DAT byte for byte; a state saved at any frame
// and loaded in a fresh core gives the rest of the game byte for byte, and the recording it holds
// replays natively to the same picture; the RetroPad and the keyboard reach the game.

#include <gtest/gtest.h>
#include <libretro.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/picture_files.h"
#include "hosts/libretro/retro_frontend.h"
#include "machine/machine_port.h"
#include "support/files.h"
#include "support/reference_runs.h"
#include "support/x_session.h"

namespace hoplark {
namespace {

namespace fs = std::filesystem;
using testing::FrontendKey;
using testing::readFile;
using testing::Reference;
using testing::RetroFrontend;

const fs::path kCore = HOPLARK_LIBRETRO_CORE;
// The headless program's speaker is plain; the core's option says the same for the comparison.
const std::map<std::string, std::string> kPlain = {{"hoplark_speaker_filter", "disabled"}};
constexpr long kLongestGame = 70 * 60 * 10;  // frames: ten minutes

// The speaker's samples of a WAV file the program wrote (after its 44-byte header).
std::vector<std::int16_t> wavSamples(const fs::path& path) {
  const std::string bytes = readFile(path);
  std::vector<std::int16_t> samples;
  for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
    samples.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return samples;
}

// What a run left: its last picture, its samples, its SCORES.DAT.
struct Outputs {
  std::vector<std::uint32_t> picture;
  std::vector<std::int16_t> samples;
  std::string scores;
};

// The native headless run of a script in a fresh folder of its own.
Outputs nativeRun(const fs::path& script, const std::string& scores, const std::string& suffix) {
  const fs::path folder = testing::testFolder(suffix);
  if (!scores.empty()) testing::writeFile(folder / "SCORES.DAT", scores);
  const testing::Outcome run = testing::runProgram(
      {"--headless", "--input", script.string(), "--screenshot", "end.png", "--wav", "end.wav"},
      folder, false);
  EXPECT_EQ(run.status, 0) << run.err;
  Outputs out;
  if (const auto image = readPng(folder / "end.png")) out.picture = image->rgb;
  out.samples = wavSamples(folder / "end.wav");
  out.scores = readFile(folder / "SCORES.DAT");
  return out;
}

// The save folder of a core run, with the records the run starts from.
fs::path saveFolder(const std::string& scores, const std::string& suffix) {
  const fs::path saves = testing::testFolder(suffix);
  if (!scores.empty()) {
    fs::create_directories(saves / "hoplark");
    testing::writeFile(saves / "hoplark" / "SCORES.DAT", scores);
  }
  return saves;
}

class CoreReference : public ::testing::TestWithParam<Reference> {};

TEST_P(CoreReference, GivesTheNativeRunsPicturesSamplesAndRecords) {
  NEED_PROGRAM();
  const fs::path script = fs::path(HOPLARK_SOURCE_DIR) / GetParam().script;
  const Outputs native = nativeRun(script, GetParam().scores, ".native");
  ASSERT_FALSE(native.picture.empty());
  ASSERT_FALSE(native.samples.empty());

  const fs::path saves = saveFolder(GetParam().scores, ".core");
  RetroFrontend frontend(kCore, saves, kPlain);
  ASSERT_TRUE(frontend.load(readFile(script)));
  ASSERT_TRUE(frontend.runToEnd(kLongestGame)) << "the game did not end";
  EXPECT_TRUE(frontend.picture() == native.picture) << "the last picture";
  EXPECT_TRUE(frontend.samples() == native.samples)
      << frontend.samples().size() << " samples against " << native.samples.size();
  EXPECT_TRUE(frontend.channelsAlike());
  EXPECT_EQ(readFile(saves / "hoplark" / "SCORES.DAT"), native.scores);
}

INSTANTIATE_TEST_SUITE_P(ReferenceRuns, CoreReference, ::testing::ValuesIn(testing::kReferenceRuns),
                         [](const auto& param) { return std::string(param.param.name); });

// A run frame by frame that keeps a fingerprint of every picture and where each frame's samples
// begin, to compare a game's rest with.
struct Frames {
  std::vector<std::vector<std::uint32_t>> pictures;
  std::vector<std::size_t> samplesBefore;  // before each frame
};

// A frame's input, by frame number (1 for the first).
using Input = std::function<std::pair<std::vector<FrontendKey>, std::uint32_t>(long frame)>;

void runFrames(RetroFrontend& frontend, long first, long last, const Input& input, Frames* frames) {
  for (long frame = first; frame <= last; ++frame) {
    if (frames) frames->samplesBefore.push_back(frontend.samples().size());
    const auto [keys, pad] = input(frame);
    frontend.run(keys, pad);
    if (frames) frames->pictures.push_back(frontend.picture());
  }
}

// The rest of a game from `saved` on, after a state saved there was loaded in a fresh core,
// against the game played through.
void expectTheSameRest(const Frames& through, const std::vector<std::int16_t>& allSamples,
                       RetroFrontend& loaded, long saved, long last, const Input& input) {
  Frames rest;
  runFrames(loaded, saved + 1, last, input, &rest);
  for (long frame = saved + 1; frame <= last; ++frame) {
    if (rest.pictures[frame - saved - 1] != through.pictures[frame - 1]) {
      ADD_FAILURE() << "the picture of frame " << frame << " differs";
      break;
    }
  }
  const auto from = static_cast<std::ptrdiff_t>(through.samplesBefore[saved]);
  const std::vector<std::int16_t> expected(allSamples.begin() + from, allSamples.end());
  EXPECT_TRUE(loaded.samples() == expected)
      << loaded.samples().size() << " samples against " << expected.size();
}

// A frame drawn at random, or HOPLARK_STATE_FRAME's, to look again at one that failed.
long randomFrame(long low, long high) {
  if (const char* frame = std::getenv("HOPLARK_STATE_FRAME")) {
    return std::clamp(std::atol(frame), low, high);
  }
  std::random_device device;
  return std::uniform_int_distribution<long>(low, high)(device);
}

const auto kNoInput = [](long) { return std::pair<std::vector<FrontendKey>, std::uint32_t>{}; };

// A game played through to the end of its input, and again to a random frame whose state a fresh
// core loads and plays on: the rest is the same, and so are the records.
struct StateCheck {
  std::optional<std::string> content;
  Input input;
  long last = 0;  // the last frame played; 0 for the game's end
};

void checkState(const StateCheck& check) {
  Frames through;
  std::vector<std::int16_t> allSamples;
  const fs::path throughSaves = saveFolder("", ".through");
  long last = check.last;
  {
    RetroFrontend frontend(kCore, throughSaves, kPlain);
    ASSERT_TRUE(frontend.load(check.content));
    if (last > 0) {
      runFrames(frontend, 1, last, check.input, &through);
    } else {
      while (!frontend.shutDownAsked() && last < kLongestGame) {
        ++last;
        runFrames(frontend, last, last, check.input, &through);
      }
    }
    allSamples = frontend.samples();
  }
  const long saved = randomFrame(1, last - 2);
  SCOPED_TRACE("the state saved at frame " + std::to_string(saved) + " of " + std::to_string(last));
  std::vector<std::uint8_t> state;
  const fs::path savedSaves = saveFolder("", ".saved");
  {
    RetroFrontend frontend(kCore, savedSaves, kPlain);
    ASSERT_TRUE(frontend.load(check.content));
    runFrames(frontend, 1, saved, check.input, nullptr);
    state = frontend.serialize();
    ASSERT_EQ(state.size(), frontend.serializeSize());
  }
  // The fresh core keeps its records where the game saved its state kept them then.
  const fs::path saves = saveFolder("", ".loaded");
  fs::copy(savedSaves, saves, fs::copy_options::recursive);
  RetroFrontend loaded(kCore, saves, kPlain);
  ASSERT_TRUE(loaded.load());
  ASSERT_TRUE(loaded.unserialize(state));
  expectTheSameRest(through, allSamples, loaded, saved, last, check.input);
  EXPECT_EQ(readFile(saves / "hoplark" / "SCORES.DAT"),
            readFile(throughSaves / "hoplark" / "SCORES.DAT"));
}

TEST(CoreState, AScriptedGameLoadedInAFreshCoreAtAnyFrameGoesOnTheSame) {
  checkState({readFile(fs::path(HOPLARK_SOURCE_DIR) / "bench/whole_game.keys"), kNoInput});
}

// Into level 1 at speed 5 with the keyboard, then the RetroPad: right, a jump to the right, a
// pause that Y ends, left.
std::pair<std::vector<FrontendKey>, std::uint32_t> playerInput(long frame) {
  const auto key = [](unsigned keycode, std::uint32_t character) {
    return std::vector<FrontendKey>{{true, keycode, character, 0}};
  };
  const auto pad = [](unsigned id) { return 1u << id; };
  switch (frame) {
    case 20:
      return {key(RETROK_SPACE, ' '), 0};
    case 60:
      return {key(RETROK_x, 'x'), 0};
    case 100:
      return {key(RETROK_5, '5'), 0};
    case 120:
      return {key(RETROK_RETURN, '\r'), 0};
    case 21:
    case 61:
    case 101:
    case 121:
      return {{{false,
                frame == 21    ? RETROK_SPACE
                : frame == 61  ? RETROK_x
                : frame == 101 ? RETROK_5
                               : RETROK_RETURN,
                0, 0}},
              0};
    default:
      break;
  }
  if (frame >= 200 && frame < 260) return {{}, pad(RETRO_DEVICE_ID_JOYPAD_RIGHT)};
  if (frame >= 300 && frame < 304) return {{}, pad(RETRO_DEVICE_ID_JOYPAD_A)};
  if (frame >= 330 && frame < 333) return {{}, pad(RETRO_DEVICE_ID_JOYPAD_START)};
  if (frame >= 350 && frame < 353) return {{}, pad(RETRO_DEVICE_ID_JOYPAD_Y)};
  if (frame >= 380 && frame < 440) return {{}, pad(RETRO_DEVICE_ID_JOYPAD_LEFT)};
  return {{}, 0};
}

// A key script of a header alone fixes the seed and the start time of a game the player plays.
const char* kFixedStart = "seed 7\nstart 12:00:00.00\n";

TEST(CoreState, APlayersGameLoadedInAFreshCoreAtAnyFrameGoesOnTheSame) {
  checkState({kFixedStart, playerInput, 480});
}

// The RetroPad and the keyboard reach the game, and the state's recording replays natively to
// the picture the core showed.
TEST(CoreInput, ThePlayersKeysAndPadReachTheGameAndReplayNatively) {
  NEED_PROGRAM();
  RetroFrontend frontend(kCore, saveFolder("", ".core"));
  ASSERT_TRUE(frontend.load(kFixedStart));
  std::vector<std::vector<std::uint32_t>> pictures;
  for (long frame = 1; frame <= 480; ++frame) {
    const auto [keys, pad] = playerInput(frame);
    frontend.run(keys, pad);
    pictures.push_back(frontend.picture());
  }
  EXPECT_TRUE(pictures[19] != pictures[199]) << "the keys left the title";
  EXPECT_TRUE(pictures[199] != pictures[259]) << "the pad moved the figure";
  EXPECT_TRUE(pictures[328] != pictures[340]) << "Start paused the game";
  EXPECT_TRUE(pictures[340] == pictures[348]) << "the game stood still";
  EXPECT_TRUE(pictures[348] != pictures[352]) << "Y ended the pause";
  const std::vector<std::uint8_t> state = frontend.serialize();
  ASSERT_FALSE(state.empty());
  const std::string text(state.begin(), state.end());
  const std::size_t replay = text.find("\n\n");
  ASSERT_NE(replay, std::string::npos);
  const fs::path folder = testing::testFolder(".native");
  char at[64];
  std::snprintf(at, sizeof at, "@%.6f", static_cast<double>(MachinePort::frameTime(480)) / 1e6);
  testing::writeFile(folder / "game.keys", text.substr(replay + 2, text.find('\0') - replay - 2) +
                                               at + " screenshot at.png\n+0 quit\n");
  const testing::Outcome run =
      testing::runProgram({"--headless", "--input", "game.keys"}, folder, false);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto native = readPng(folder / "at.png");
  ASSERT_TRUE(native);
  EXPECT_TRUE(native->rgb == pictures.back());
}

// Select with Start leaves, as Esc does with NumLock on: the game ends and the core asks the front
// end to close it.
TEST(CoreInput, SelectWithStartLeavesTheGame) {
  RetroFrontend frontend(kCore, saveFolder("", ".core"));
  ASSERT_TRUE(frontend.load(kFixedStart));
  const std::uint32_t select = 1u << RETRO_DEVICE_ID_JOYPAD_SELECT;
  const std::uint32_t start = 1u << RETRO_DEVICE_ID_JOYPAD_START;
  // Into level 1 as before, then a second with no key, so that the press comes at the play
  // loop's key wait rather than during a step, whose keys the game drains.
  for (long frame = 1; frame < 200; ++frame) frontend.run(playerInput(frame).first);
  for (int frame = 0; frame < 70; ++frame) frontend.run();
  EXPECT_FALSE(frontend.shutDownAsked());
  frontend.run({}, select);
  frontend.run({}, select | start);
  for (int frame = 0; frame < 140 && !frontend.shutDownAsked(); ++frame) frontend.run();
  EXPECT_TRUE(frontend.shutDownAsked());
}

}  // namespace
}  // namespace hoplark
