// The WAV file of everything the speaker played.

#include "app/wav_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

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

// A full disk, made with a file size limit. A short recording fails only when its buffer is
// written out at close, a long one while it is appended; close reports both, and the file that
// stood there stays as it was.
TEST_F(WavFileTest, AWriteThatFailsIsReportedAtCloseAndKeepsTheOldFile) {
  std::ofstream(path) << "old";
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  for (std::size_t samples : {std::size_t{100}, std::size_t{100000}}) {
    SCOPED_TRACE(samples);
    WavWriter wav;
    ASSERT_TRUE(wav.open(path));
    rlimit small = old;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    wav.append(std::vector<std::int16_t>(samples, 7));
    const bool closed = wav.close();
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(closed);
    EXPECT_NE(wav.failure().find("large"), std::string::npos) << wav.failure();
    EXPECT_EQ(bytes(), (std::vector<unsigned char>{'o', 'l', 'd'}));
  }
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// A disk that would be left with less than the room the records need: the sound stops there,
// its new file is given up at once and the old one stays as it was.
TEST_F(WavFileTest, TheSoundNeverTakesTheRoomLeftForTheRecords) {
  std::ofstream(path, std::ios::binary) << "old";
  const std::uintmax_t free = fs::space(folder).available;
  WavWriter wav(free + WavWriter::kRoomToLeave);
  ASSERT_TRUE(wav.open(path));
  wav.append(std::vector<std::int16_t>(100, 7));
  EXPECT_FALSE(wav.close());
  EXPECT_NE(wav.failure().find("nearly full"), std::string::npos) << wav.failure();
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
      << "no new file is left";
}

}  // namespace
}  // namespace hoplark
