/*
 * Turns drawn screens into PNG pictures and text dumps in a scratch folder, reads the files back
 * and compares them with what the screen shows. busyScreen supplies most tests with the same rich
 * drawing, and shownPicture gives the expected pixels. The later tests run the golden-picture
 * helper on the same fixture: with its last argument true it stores the picture, and with false it
 * compares the screen with the stored one. A comparison therefore needs an earlier storing call in
 * the same test, because the folder starts empty.
 */
#include "app/picture_files.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/golden.h"

namespace hoplark {
namespace {

using testing::readFile;

// A fresh folder per test, removed afterwards.
class DumpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite and test name together keep two tests from sharing a folder, as in
    // hoplark_DumpsTest_PngRoundTrip.
    folder_ = std::filesystem::path(::testing::TempDir()) /
              (std::string("hoplark_") + info->test_suite_name() + "_" + info->name());
    // A run that broke off before TearDown may have left files here, and a stale picture could
    // satisfy a later existence check.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
};

// A screen with every kind of content: text, shapes, a changed colour register.
std::unique_ptr<Screen> busyScreen() {
  auto screen = std::make_unique<Screen>();
  // Each colour fills the column whose x equals its number, rows 0 to 99, so an expected pixel can
  // be told from its position: x 4 holds colour 4.
  for (int colour = 0; colour < 256; ++colour) {
    screen->fillBox(colour, 0, colour, 99, colour);
  }
  screen->setTextColour(14);
  screen->setCursor(20, 3);
  screen->printText("\x02 Score 1200", false);
  screen->drawCircle(200, 180, 2, 5);
  // Colour 2 gets a new value after it was drawn, so a picture made from the default palette would
  // come out different.
  screen->setPaletteEntry(2, 0, 32, 0);
  return screen;
}

TEST_F(DumpsTest, ShownPictureAppliesPaletteAndDisplayStart) {
  auto screen = busyScreen();
  // A display start of 1 moves the view by four pixels, which is why the column drawn at x 4
  // appears at x 0. The fixed values below check this apart from renderRgb, which could share a
  // mistake with shownPicture.
  screen->setDisplayStart(1);
  const Image image = shownPicture(*screen);
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 200);
  std::vector<std::uint32_t> rendered(320 * 200);
  screen->renderRgb(std::span<std::uint32_t, 320 * 200>(rendered));
  EXPECT_EQ(image.rgb, rendered);
  EXPECT_EQ(image.rgb[0], 0xAA0000u);  // colour 4, drawn at x 4
  EXPECT_EQ(image.rgb[1], 0xAA00AAu);  // colour 5
}

TEST_F(DumpsTest, PngRoundTrip) {
  const Image image = shownPicture(*busyScreen());
  const auto path = folder_ / "shot.png";
  ASSERT_TRUE(writePng(path, image));
  EXPECT_EQ(readPng(path), image);

  // The bytes of 0x123456 all differ, so swapped colour channels would show, and a row of three
  // RGB pixels is 9 bytes, so wrong row padding would too.
  Image small{3, 2, {0x000000, 0xFFFFFF, 0x123456, 0xFF0000, 0x00FF00, 0x0000FF}};
  ASSERT_TRUE(writePng(folder_ / "small.png", small));
  EXPECT_EQ(readPng(folder_ / "small.png"), small);
}

TEST_F(DumpsTest, ReadsRgbaPngsDroppingAlpha) {
  const std::vector<png_byte> rgba = {10, 20, 30, 255, 40, 50, 60, 0};
  // libpng's simplified interface needs the structure zeroed and its version set before use.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = 2;
  png.height = 1;
  png.format = PNG_FORMAT_RGBA;
  const auto path = folder_ / "rgba.png";
  // A row stride of 0 lets libpng work it out from the width and format. The second pixel has
  // alpha 0 yet must keep 40, 50, 60, read as 0x28323C: alpha is ignored, not blended against a
  // background.
  ASSERT_NE(png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 0, nullptr), 0);
  const auto image = readPng(path);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(*image, (Image{2, 1, {0x0A141E, 0x28323C}}));
}

TEST_F(DumpsTest, FailuresAreReported) {
  const Image good{1, 1, {0}};
  EXPECT_FALSE(writePng(folder_ / "missing" / "shot.png", good));
  // Two by two needs four pixels and only three are given; the existence check below makes sure
  // the refusal leaves no file behind.
  EXPECT_FALSE(writePng(folder_ / "bad.png", Image{2, 2, {0, 0, 0}}));
  EXPECT_FALSE(writePng(folder_ / "empty.png", Image{}));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "bad.png"));

  EXPECT_FALSE(readPng(folder_ / "none.png").has_value());
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // readPng opens it.
  std::ofstream(folder_ / "text.png") << "not a picture";
  EXPECT_FALSE(readPng(folder_ / "text.png").has_value());
  ASSERT_TRUE(writePng(folder_ / "cut.png", shownPicture(*busyScreen())));
  // The first 200 bytes still hold the PNG signature and header, 33 bytes together, so the failure
  // has to come from the missing picture data, unlike that of text.png.
  std::filesystem::resize_file(folder_ / "cut.png", 200);
  EXPECT_FALSE(readPng(folder_ / "cut.png").has_value());

  const Screen screen;
  EXPECT_FALSE(writeScreenshot(screen, folder_ / "missing" / "a.png"));
  EXPECT_FALSE(writeTextDump(screen, folder_ / "missing" / "a.txt"));
}

TEST_F(DumpsTest, AFailedDumpSaysWhy) {
  const Screen screen;
  std::string failure;
  EXPECT_FALSE(writeTextDump(screen, folder_ / "missing" / "a.txt", &failure));
  // The prefix tells a failure to make the folder from a failure to write the file itself, which
  // gives the bare system text below.
  EXPECT_EQ(failure, "its folder: No such file or directory");
  // A folder standing under the file's own name makes the opening fail even though its parent
  // exists.
  std::filesystem::create_directory(folder_ / "d");
  EXPECT_FALSE(writeScreenshot(screen, folder_ / "d", &failure));
  EXPECT_EQ(failure, "Is a directory");
}

TEST_F(DumpsTest, ScreenshotAndTextDumpFiles) {
  const auto screen = busyScreen();
  ASSERT_TRUE(writeScreenshot(*screen, folder_ / "shot.png"));
  EXPECT_EQ(readPng(folder_ / "shot.png"), shownPicture(*screen));

  ASSERT_TRUE(writeTextDump(*screen, folder_ / "screen.txt"));
  const std::string text = readFile(folder_ / "screen.txt");
  EXPECT_EQ(text, screen->textDump());
  // Character 2 of the PC's character set is written as the Unicode smiling face U+263B, so the
  // dump is readable UTF-8 rather than raw screen codes.
  EXPECT_NE(text.find("\u263B Score 1200"), std::string::npos);
}

// --- The golden-picture helper of the game tests ----------------------------------------------

TEST_F(DumpsTest, GoldenPictureWrittenThenMatched) {
  const auto screen = busyScreen();
  const auto golden = folder_ / "golden";
  const auto output = folder_ / "output";
  // The slash in the name stands for a subfolder, which the helper must create while storing.
  EXPECT_TRUE(testing::matchesGoldenIn(*screen, "play/busy", golden, output, true));
  EXPECT_EQ(readPng(golden / "play/busy.png"), shownPicture(*screen));
  EXPECT_TRUE(testing::matchesGoldenIn(*screen, "play/busy", golden, output, false));
  // A match must not even create the output folder.
  EXPECT_FALSE(std::filesystem::exists(output));
}

TEST_F(DumpsTest, GoldenPictureMismatchWritesActualAndDiff) {
  const auto screen = busyScreen();
  const auto golden = folder_ / "golden";
  const auto output = folder_ / "output";
  ASSERT_TRUE(testing::matchesGoldenIn(*screen, "busy", golden, output, true));
  // Two pixels here and one below make the three in the message; (300, 150) comes first in row
  // order.
  screen->fillBox(300, 150, 301, 150, 15);
  screen->fillBox(10, 190, 10, 190, 15);

  const auto result = testing::matchesGoldenIn(*screen, "busy", golden, output, false);
  ASSERT_FALSE(result);
  const std::string message = result.message();
  EXPECT_NE(message.find("3 pixels differ"), std::string::npos) << message;
  EXPECT_NE(message.find("(300, 150)"), std::string::npos) << message;

  EXPECT_EQ(readPng(output / "busy.actual.png"), shownPicture(*screen));
  const auto diff = readPng(output / "busy.diff.png");
  ASSERT_TRUE(diff.has_value());
  const Image shown = shownPicture(*screen);
  for (int i = 0; i < 320 * 200; ++i) {
    const int x = i % 320, y = i / 320;
    const bool changed = (y == 150 && (x == 300 || x == 301)) || (y == 190 && x == 10);
    const std::uint32_t c = shown.rgb[static_cast<std::size_t>(i)];
    // Unchanged pixels are dimmed to a third, channel by channel so that no remainder spills into
    // the next one: 0xAA is 170, which becomes 56. That leaves pure red to mark the changed ones.
    const std::uint32_t dimmed =
        ((c >> 16 & 255) / 3) << 16 | ((c >> 8 & 255) / 3) << 8 | (c & 255) / 3;
    ASSERT_EQ(diff->rgb[static_cast<std::size_t>(i)], changed ? 0xFF0000u : dimmed)
        << x << "," << y;
  }
}

// Without a stored picture the comparison fails instead of passing silently. The actual picture is
// still written, and the message names the variable that stores it as golden.
TEST_F(DumpsTest, GoldenPictureMissing) {
  const Screen screen;
  const auto result =
      testing::matchesGoldenIn(screen, "absent", folder_ / "golden", folder_ / "output", false);
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("HOPLARK_UPDATE_GOLDEN=1"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "output" / "absent.actual.png"));
}

}  // namespace
}  // namespace hoplark
