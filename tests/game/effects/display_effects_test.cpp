// The colour register and display start effects: the game-over flash and the colour reset, and
// what the shown picture and the screenshot make of a shifted display start.

#include "game/effects/display_effects.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "app/picture_files.h"
#include "game/flow/level_data.h"
#include "game/play/draw_level.h"
#include "game/score/status_line.h"
#include "machine/machine_port.h"
#include "support/golden.h"
#include "support/test_game.h"

namespace hoplark {
namespace {

using testing::testConfig;

// Notes every presented frame; ends a run that goes on far too long instead of hanging.
class FrameRecorder : public Host {
 public:
  struct Frame {
    std::int64_t time;
    Rgb6 colour2;
    int displayStart;
  };
  void sync(MachinePort& machine, SyncPoint) override {
    if (machine.now() > kLimitMicros) throw ProgramEnd{kExitIdleLimit};
  }
  void present(MachinePort& machine) override {
    frames.push_back(
        {machine.now(), machine.screen().paletteEntry(2), machine.screen().displayStart()});
  }
  static constexpr std::int64_t kLimitMicros = 20'000'000;
  std::vector<Frame> frames;
};

constexpr Rgb6 kWhite{63, 63, 63};
constexpr Rgb6 kDarkRed{32, 0, 0};
constexpr Rgb6 kDarkGreen{0, 32, 0};
constexpr std::int64_t kMicrosPerCentisecond = 10000;
constexpr std::int64_t kFlashCentis = 400;

// Hundredths the clock has moved on between two model times (the clock reads whole hundredths).
std::int64_t clockSteps(std::int64_t from, std::int64_t to) {
  return to / kMicrosPerCentisecond - from / kMicrosPerCentisecond;
}

struct FlashCase {
  const char* name;
  std::int64_t startCentis;
  float stepDelay;
  float leadCounts;  // empty-loop counts before the flash, to start it between two frames
};

const FlashCase kFlashCases[] = {
    {"noon", 12 * 360000, 0, 0},
    {"one second before midnight", 8640000 - 100, 0, 0},
    {"a hundredth before midnight", 8640000 - 1, 0, 0},
    {"four seconds before midnight", 8640000 - 400, 0, 0},
    {"slowest speed", 12 * 360000, 1500, 0},
    {"started between two frames", 12 * 360000, 0, 333},
    {"started late in a hundredth", 12 * 360000, 0, 4999},
};

void PrintTo(const FlashCase& c, std::ostream* os) {
  *os << c.name;
}

class GameOverFlash : public ::testing::TestWithParam<FlashCase> {};

TEST_P(GameOverFlash, AlternatesOneFrameEachAndStopsAtTheFirstCheckPastFourSeconds) {
  const FlashCase& c = GetParam();
  FrameRecorder host;
  MachineConfig config = testConfig();
  config.startCentis = c.startCentis;
  MachinePort machine(host, config);
  Game g{machine, {}};
  g.s.pacing.stepDelay = c.stepDelay;
  machine.openScreen();
  machine.fillBox(0, 0, 319, 199, 2);
  machine.emptyLoop(c.leadCounts);
  host.frames.clear();
  const std::int64_t start = machine.now();

  try {
    gameOverFlash(g);
  } catch (const ProgramEnd&) {
    FAIL() << "the flash was still running " << FrameRecorder::kLimitMicros / 1000000 << " s on";
  }

  const auto& frames = host.frames;
  ASSERT_GE(frames.size(), 2u);
  ASSERT_EQ(frames.size() % 2, 0u) << "a pass is always finished";
  const double framePeriod = 1e6 / Machine::kFrameHz;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const bool shifted = i % 2 == 0;
    EXPECT_EQ(frames[i].colour2, shifted ? kWhite : kDarkRed);
    EXPECT_EQ(frames[i].displayStart, shifted ? 1 : 0);
    // Each state is shown for exactly one frame: the next state is presented at the next frame.
    if (i > 0) {
      EXPECT_NEAR(static_cast<double>(frames[i].time - frames[i - 1].time), framePeriod, 1.0);
    }
  }
  EXPECT_LT(static_cast<double>(frames.front().time - start), framePeriod + 1);

  // The clock is read before each pass: the last pass began under four seconds, none after.
  const std::int64_t end = machine.now();
  EXPECT_EQ(end, frames.back().time);
  const std::int64_t lastPassStart = frames.size() > 2 ? frames[frames.size() - 3].time : start;
  EXPECT_LT(clockSteps(start, lastPassStart), kFlashCentis);
  EXPECT_GE(clockSteps(start, end), kFlashCentis);

  EXPECT_EQ(machine.screen().paletteEntry(2), kDarkRed);
  EXPECT_EQ(machine.screen().displayStart(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, GameOverFlash, ::testing::ValuesIn(kFlashCases),
                         [](const ::testing::TestParamInfo<FlashCase>& param) {
                           std::string name = param.param.name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// Keeps a copy of the screen as the first frame of the flash showed it.
class FirstFrame : public FrameRecorder {
 public:
  void present(MachinePort& machine) override {
    if (!screen) screen = machine.screen();
  }
  std::optional<Screen> screen;
};

TEST(GameOverFlashPicture, LevelOneShiftedLeftWithGirdersRopesAndLabelsWhite) {
  FirstFrame host;
  MachinePort machine(host, testConfig());
  Game g{machine, {}};
  machine.openScreen();
  for (int row = 1; row <= 25; ++row) {
    g.s.level.playfield.setRow(row, levelData()[kTitleItems + row - 1].text);
  }
  drawLevel(g);
  g.s.lives = 1;
  g.s.bonus = 700;
  showStatus(g);
  machine.waitFrame();  // the level as it stood is presented first
  host.screen.reset();

  gameOverFlash(g);

  ASSERT_TRUE(host.screen.has_value());
  EXPECT_EQ(host.screen->displayStart(), 1);
  EXPECT_TRUE(testing::matchesGolden(*host.screen, "game_over_flash_level1"));
}

// A tiny fixture: a Machine on a host that does nothing, with its screen open.
struct ScreenFixture : ::testing::Test {
  FrameRecorder host;
  MachinePort machine{host, testConfig()};
  Game g{machine, {}};
  ScreenFixture() { machine.openScreen(); }

  std::vector<std::uint32_t> shown() const {
    std::vector<std::uint32_t> out(Screen::kWidth * Screen::kHeight);
    machine.screen().renderRgb(std::span<std::uint32_t, Screen::kWidth * Screen::kHeight>(out));
    return out;
  }
  std::uint32_t shownAt(int x, int y) const { return shown()[y * Screen::kWidth + x]; }
};

TEST_F(ScreenFixture, PaletteEntryRecoloursPixelsAlreadyDrawnAndOnlyThem) {
  machine.fillBox(0, 0, 7, 7, 2);
  machine.fillBox(8, 0, 15, 7, 15);
  machine.fillBox(16, 0, 23, 7, 4);
  const std::uint32_t red = shownAt(16, 0);
  const std::uint32_t defaultGreen = shownAt(0, 0);

  machine.setPaletteEntry(2, 63, 63, 63);
  EXPECT_EQ(machine.screen().paletteEntry(2), kWhite);
  EXPECT_EQ(shownAt(0, 0), shownAt(8, 0)) << "colour 2 shows as the default white";
  EXPECT_EQ(shownAt(16, 0), red);
  EXPECT_EQ(machine.screen().pixel(0, 0), 2) << "the pixels themselves keep their index";

  resetColours(g);
  EXPECT_EQ(machine.screen().paletteEntry(2), kDarkGreen);
  const std::uint32_t darkGreen = shownAt(0, 0);
  EXPECT_NE(darkGreen, defaultGreen);
  // Darker than the default (0, 42, 0): only the green channel, and less of it.
  EXPECT_EQ(darkGreen & 0xFF00FFu, 0u);
  EXPECT_LT(darkGreen & 0x00FF00u, defaultGreen & 0x00FF00u);
  EXPECT_EQ(machine.screen().paletteEntry(3), defaultPalette()[3]) << "no other register moves";
}

TEST_F(ScreenFixture, RealArgumentsRoundToNearestWithTiesToEven) {
  machine.setPaletteEntry(2.5f, 31.5f, 0.5f, 62.5f);
  EXPECT_EQ(machine.screen().paletteEntry(2), (Rgb6{32, 0, 62}));
  EXPECT_EQ(machine.screen().paletteEntry(3), defaultPalette()[3]);

  struct StartCase {
    float low, high;
    int address;
  };
  const StartCase starts[] = {
      {1, 0, 1}, {0.5f, 0, 0}, {1.5f, 0, 2}, {2.5f, 0, 2}, {3, 1, 259}, {0, 1.5f, 512}, {0, 0, 0},
  };
  for (const StartCase& s : starts) {
    machine.setDisplayStart(s.low, s.high);
    EXPECT_EQ(machine.screen().displayStart(), s.address) << "low " << s.low << " high " << s.high;
  }
}

// Every pixel a colour of its own kind (never 0), so any shift shows.
void drawPattern(MachinePort& m) {
  for (int y = 0; y < Screen::kHeight; ++y) {
    for (int x = 0; x < Screen::kWidth; ++x) {
      const float colour = static_cast<float>((x * 7 + y * 13) % 255 + 1);
      m.fillBox(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x),
                static_cast<float>(y), colour);
    }
  }
}

TEST_F(ScreenFixture, DisplayStartShowsMemoryFromFourPixelsPerUnitWithColourZeroBehind) {
  drawPattern(machine);
  const std::vector<std::uint32_t> unshifted = shown();
  const std::uint32_t black = 0x000000;  // colour 0 of the default palette
  const std::vector<std::uint8_t> pixels(machine.screen().pixels().begin(),
                                         machine.screen().pixels().end());

  struct Case {
    float low, high;
  };
  const Case cases[] = {{1, 0}, {80, 0}, {3, 1}};
  for (const Case& c : cases) {
    machine.setDisplayStart(c.low, c.high);
    const int offset = 4 * machine.screen().displayStart();
    SCOPED_TRACE("display start " + std::to_string(machine.screen().displayStart()));
    const std::vector<std::uint32_t> picture = shown();
    int wrong = 0;
    for (int i = 0; i < Screen::kWidth * Screen::kHeight; ++i) {
      const int source = i + offset;
      const std::uint32_t expected =
          source < Screen::kWidth * Screen::kHeight ? unshifted[source] : black;
      if (picture[i] != expected) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "shown pixels that are not screen memory from pixel " << offset;
    EXPECT_EQ(std::vector<std::uint8_t>(machine.screen().pixels().begin(),
                                        machine.screen().pixels().end()),
              pixels)
        << "the pixels themselves do not change";
  }

  // One unit, spelled out: the top row loses its first 4 pixels, every other row's first 4
  // pixels end the row above, and the bottom row ends in colour 0.
  machine.setDisplayStart(1, 0);
  const std::vector<std::uint32_t> picture = shown();
  auto at = [](const std::vector<std::uint32_t>& p, int x, int y) {
    return p[y * Screen::kWidth + x];
  };
  EXPECT_EQ(at(picture, 0, 0), at(unshifted, 4, 0));
  EXPECT_EQ(at(picture, 316, 0), at(unshifted, 0, 1));
  EXPECT_EQ(at(picture, 319, 98), at(unshifted, 3, 99));
  for (int x = 316; x < 320; ++x) EXPECT_EQ(at(picture, x, 199), black);
}

TEST_F(ScreenFixture, ScreenshotShowsTheShiftedPicture) {
  drawPattern(machine);
  machine.setDisplayStart(1, 0);
  machine.setPaletteEntry(2, 63, 63, 63);
  const Image image = shownPicture(machine.screen());
  EXPECT_EQ(image.width, Screen::kWidth);
  EXPECT_EQ(image.height, Screen::kHeight);
  EXPECT_EQ(image.rgb, shown());

  const std::filesystem::path path =
      std::filesystem::path(HOPLARK_TEST_OUTPUT_DIR) / "display_effects_shifted_screenshot.png";
  std::filesystem::create_directories(path.parent_path());
  ASSERT_TRUE(writeScreenshot(machine.screen(), path));
  const std::optional<Image> read = readPng(path);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, image);
}

}  // namespace
}  // namespace hoplark
