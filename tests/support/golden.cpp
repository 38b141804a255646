/*
 * Compares the picture a screen shows with a stored PNG, pixel by pixel, and turns the outcome
 * into a gtest result. matchesGolden supplies the folders and the update switch from the build and
 * the environment; matchesGoldenIn does the work. In order, it writes the golden picture if
 * updating, reads it, compares sizes and then pixels, and leaves the actual picture behind on a
 * failed comparison.
 */
#include "support/golden.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>

#include "app/picture_files.h"

namespace hoplark::testing {

namespace {

std::filesystem::path withSuffix(const std::filesystem::path& folder, const std::string& name,
                                 std::string_view suffix) {
  return folder / (name + std::string(suffix));
}

bool writeInto(const std::filesystem::path& path, const Image& image) {
  std::error_code error;
  // The error is dropped here: if the folder cannot be made, the caller learns of it only through
  // the result of writePng.
  std::filesystem::create_directories(path.parent_path(), error);
  return writePng(path, image);
}

// Differing pixels in red, the others at a third of their brightness.
Image diffImage(const Image& expected, const Image& actual) {
  Image diff = actual;
  for (std::size_t i = 0; i < diff.rgb.size(); ++i) {
    const std::uint32_t c = actual.rgb[i];
    // Each channel is divided by itself so that no remainder spills into its neighbour: 0xFF8040
    // becomes 0x552A15.
    diff.rgb[i] = c == expected.rgb[i]
                      ? ((c >> 16 & 255) / 3) << 16 | ((c >> 8 & 255) / 3) << 8 | (c & 255) / 3
                      : 0xFF0000u;
  }
  return diff;
}

std::string colourText(std::uint32_t rgb) {
  std::ostringstream text;
  text << "#" << std::hex;
  // A width holds for the next output only, so it is set after the "#"; 0xFF00 then gives
  // "#00ff00".
  text.width(6);
  text.fill('0');
  text << rgb;
  return text.str();
}

bool updateRequested() {
  const char* value = std::getenv("HOPLARK_UPDATE_GOLDEN");
  return value != nullptr && std::string_view(value) == "1";
}

}  // namespace

::testing::AssertionResult matchesGoldenIn(const Screen& screen, const std::string& name,
                                           const std::filesystem::path& goldenDir,
                                           const std::filesystem::path& outputDir, bool update) {
  const Image actual = shownPicture(screen);
  const std::filesystem::path goldenPath = withSuffix(goldenDir, name, ".png");
  // An update returns before the old picture is read, so it succeeds whatever the screen shows,
  // provided the file can be written.
  if (update) {
    if (!writeInto(goldenPath, actual)) {
      return ::testing::AssertionFailure() << "cannot write the golden picture " << goldenPath;
    }
    return ::testing::AssertionSuccess() << "golden picture " << goldenPath << " written";
  }

  const std::filesystem::path actualPath = withSuffix(outputDir, name, ".actual.png");
  const std::optional<Image> expected = readPng(goldenPath);
  if (!expected) {
    const bool written = writeInto(actualPath, actual);
    return ::testing::AssertionFailure()
           << "no readable golden picture " << goldenPath
           << " (run with HOPLARK_UPDATE_GOLDEN=1 to create it after looking at "
           << (written ? actualPath.string() : std::string("the picture")) << ")";
  }
  // The pixel counts must agree too, since the loop below and diffImage use one index for both
  // pictures.
  if (expected->width != actual.width || expected->height != actual.height ||
      expected->rgb.size() != actual.rgb.size()) {
    writeInto(actualPath, actual);
    return ::testing::AssertionFailure()
           << "golden picture " << goldenPath << " is " << expected->width << "x"
           << expected->height << ", the screen " << actual.width << "x" << actual.height;
  }

  std::size_t differing = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < actual.rgb.size(); ++i) {
    // The count is raised only on a mismatch, and its old value is 0 just once, so first keeps the
    // earliest differing index.
    if (actual.rgb[i] != expected->rgb[i] && differing++ == 0) first = i;
  }
  if (differing == 0) return ::testing::AssertionSuccess();

  const std::filesystem::path diffPath = withSuffix(outputDir, name, ".diff.png");
  writeInto(actualPath, actual);
  writeInto(diffPath, diffImage(*expected, actual));
  const auto width = static_cast<std::size_t>(actual.width);
  // Pixels lie row by row: in a picture 320 wide, index 650 is column 10 of row 2.
  return ::testing::AssertionFailure()
         << differing << " pixels differ from " << goldenPath << "; the first at (" << first % width
         << ", " << first / width << "): expected " << colourText(expected->rgb[first])
         << ", shown " << colourText(actual.rgb[first]) << ". See " << actualPath << " and "
         << diffPath;
}

::testing::AssertionResult matchesGolden(const Screen& screen, const std::string& name) {
  return matchesGoldenIn(screen, name, HOPLARK_GOLDEN_DIR, HOPLARK_TEST_OUTPUT_DIR,
                         updateRequested());
}

}  // namespace hoplark::testing
