// The WAV file of everything the speaker played.

#include "app/wav_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace hoplark {
namespace {

namespace fs = std::filesystem;

struct WavFileTest : ::testing::Test {
  testing::ScratchFolder scratch;
  fs::path folder = scratch.path();
  fs::path path = folder / "sound.wav";

  std::vector<unsigned char> bytes() const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

std::uint32_t field(const std::vector<unsigned char>& b, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | b[at + static_cast<std::size_t>(i)];
  return value;
}

std::string tag(const std::vector<unsigned char>& b, std::size_t at) {
  return std::string(b.begin() + static_cast<std::ptrdiff_t>(at),
                     b.begin() + static_cast<std::ptrdiff_t>(at + 4));
}

void expectHeader(const std::vector<unsigned char>& b, std::uint32_t dataBytes) {
  ASSERT_EQ(b.size(), 44 + dataBytes);
  EXPECT_EQ(tag(b, 0), "RIFF");
  EXPECT_EQ(field(b, 4, 4), 36 + dataBytes);
  EXPECT_EQ(tag(b, 8), "WAVE");
  EXPECT_EQ(tag(b, 12), "fmt ");
  EXPECT_EQ(field(b, 16, 4), 16u);     // format chunk size
  EXPECT_EQ(field(b, 20, 2), 1u);      // PCM
  EXPECT_EQ(field(b, 22, 2), 1u);      // mono
  EXPECT_EQ(field(b, 24, 4), 48000u);  // samples per second
  EXPECT_EQ(field(b, 28, 4), 96000u);  // bytes per second
  EXPECT_EQ(field(b, 32, 2), 2u);      // bytes per frame
  EXPECT_EQ(field(b, 34, 2), 16u);     // bits per sample
  EXPECT_EQ(tag(b, 36), "data");
  EXPECT_EQ(field(b, 40, 4), dataBytes);
}

TEST_F(WavFileTest, WritesSixteenBitMonoPcmWithItsSizes) {
  WavWriter wav;
  ASSERT_TRUE(wav.open(path));
  const std::vector<std::int16_t> first = {0, 1, -1, 32767};
  std::vector<std::int16_t> second(5000, -32768);  // more than one write's worth
  second.back() = 0x1234;
  wav.append(first);
  wav.append(second);
  ASSERT_TRUE(wav.close());
  const auto b = bytes();
  expectHeader(b, 2 * 5004);
  const std::vector<unsigned char> start(b.begin() + 44, b.begin() + 54);
  EXPECT_EQ(start, (std::vector<unsigned char>{0, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0x80}));
  EXPECT_EQ(b[b.size() - 2], 0x34);
  EXPECT_EQ(b[b.size() - 1], 0x12);
}

TEST_F(WavFileTest, AnEmptyRecordingIsAValidFile) {
  WavWriter wav;
  ASSERT_TRUE(wav.open(path));
  ASSERT_TRUE(wav.close());
  expectHeader(bytes(), 0);
}

TEST_F(WavFileTest, AWriterLeftOpenStillWritesItsSizes) {
  {
    WavWriter wav;
    ASSERT_TRUE(wav.open(path));
    wav.append(std::vector<std::int16_t>(100, 7));
  }
  expectHeader(bytes(), 200);
}

TEST_F(WavFileTest, OpeningAnotherFileFinishesTheFirst) {
  WavWriter wav;
  ASSERT_TRUE(wav.open(path));
  wav.append(std::vector<std::int16_t>(10, 7));
  ASSERT_TRUE(wav.open(folder / "second.wav"));
  wav.append(std::vector<std::int16_t>(3, 7));
  ASSERT_TRUE(wav.close());
  expectHeader(bytes(), 20);
  path = folder / "second.wav";
  expectHeader(bytes(), 6);
}

TEST_F(WavFileTest, AFileThatCannotBeCreatedIsReportedAndNothingIsWritten) {
  WavWriter wav;
  EXPECT_FALSE(wav.open(folder / "missing" / "sound.wav"));
  wav.append(std::vector<std::int16_t>(10, 7));
  EXPECT_FALSE(wav.close());
  EXPECT_FALSE(fs::exists(folder / "missing"));
}

// A short recording fails only when its buffer is written out at close, a long one while it is
// appended; close reports both.
TEST_F(WavFileTest, AWriteThatFailsIsReportedAtClose) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no device that is always full";
  for (std::size_t samples : {std::size_t{100}, std::size_t{100000}}) {
    SCOPED_TRACE(samples);
    WavWriter wav;
    ASSERT_TRUE(wav.open("/dev/full"));
    wav.append(std::vector<std::int16_t>(samples, 7));
    EXPECT_FALSE(wav.close());
  }
}

}  // namespace
}  // namespace hoplark
