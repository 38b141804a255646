// The audio device opened on a thread of its own: while it opens the host treats the sound as on,
// a device that fails says why once, and the samples handed in before the device was ready are
// kept for it, so that the title's tune is not lost to the opening. SDL's disk driver stands in
// for a sound card.

#include "hosts/sdl/sdl_audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/environment.h"
#include "support/scratch_folder.h"

namespace hoplark {
namespace {

using namespace std::chrono_literals;

// SDL_AUDIODRIVER and SDL_DISKAUDIOFILE for one test, put back after it.
class AudioDriver {
 public:
  AudioDriver(const char* driver, const std::filesystem::path& file) {
    env_.set("SDL_AUDIODRIVER", driver);
    env_.set("SDL_DISKAUDIOFILE", file.string());
  }

 private:
  testing::Environment env_;
};

bool settlesWithin(const SdlAudio& audio, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!audio.settled() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(1ms);
  }
  return audio.settled();
}

TEST(SdlAudioTest, AFailingDeviceCountsAsSoundUntilItFailsThenSaysWhyOnce) {
  testing::ScratchFolder folder;
  const AudioDriver driver("no-such-driver", folder.path() / "device.raw");
  SdlAudio audio;
  EXPECT_TRUE(audio.settled()) << "nothing is opening before open()";
  EXPECT_FALSE(audio.isOpen());
  audio.open();
  ASSERT_TRUE(settlesWithin(audio, 5s));
  EXPECT_FALSE(audio.isOpen());
  const std::optional<std::string> failure = audio.takeFailure();
  ASSERT_TRUE(failure.has_value());
  EXPECT_FALSE(failure->empty());
  EXPECT_FALSE(audio.takeFailure().has_value()) << "said once";
  audio.pause();  // a device that never opened is stopped without a fault
}

TEST(SdlAudioTest, SamplesHandedInWhileTheDeviceOpensReachIt) {
  testing::ScratchFolder folder;
  const std::filesystem::path file = folder.path() / "device.raw";
  {
    const AudioDriver driver("disk", file);
    SdlAudio audio;
    audio.open();
    // At once, as the Machine does with the title's first note: before the device is ready.
    audio.setClock(SdlAudio::Clock::now(), 0);
    const std::vector<std::int16_t> note(SoundFeed::kRate / 5, 8000);  // 200 ms, loud
    audio.play(note);
    ASSERT_TRUE(settlesWithin(audio, 5s));
    ASSERT_TRUE(audio.isOpen()) << audio.takeFailure().value_or("");
    std::this_thread::sleep_for(400ms);
  }
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  std::size_t loud = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    std::int16_t sample = 0;
    std::memcpy(&sample, &bytes[i], 2);
    if (sample == 8000) ++loud;
  }
  // Most of the note: the device may open a few milliseconds into it, on a busy machine more.
  EXPECT_GT(loud, static_cast<std::size_t>(SoundFeed::kRate / 10));
}

}  // namespace
}  // namespace hoplark
