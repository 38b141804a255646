// Tunes: any text parses into entries the speaker can hold and leaves the settings in range; then
// each line of the text is played as one tune, in order, on a Machine that renders the sound, up
// to half a second of model time.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "fuzz_check.h"
#include "machine/host.h"
#include "machine/machine_port.h"
#include "machine/music_macro.h"
#include "machine/speaker.h"
#include "platform/system_files.h"

namespace hoplark {
namespace {

constexpr std::int64_t kModelTimeCap = 500'000;
constexpr int kPeak = 16384;  // half of full scale

// Ends the run once the cap of model time is reached; checks every sample played.
class CappedHost : public Host {
 public:
  void sync(MachinePort& machine, SyncPoint /*point*/) override {
    if (machine.now() >= kModelTimeCap) throw ProgramEnd{kExitEnded};
  }
  void audio(std::span<const std::int16_t> samples) override {
    for (const std::int16_t sample : samples) {
      fuzz::require(std::abs(sample) <= kPeak, "a sample stays within half of full scale");
    }
  }
};

void checkParse(std::string_view text) {
  MusicState state;
  const float lowest = noteFrequency(1), highest = noteFrequency(84);
  for (const SoundEntry& entry : parseMusic(text, state)) {
    fuzz::require(entry.micros >= 0 && entry.micros <= kLongestEntryMicros,
                  "an entry lasts no longer than the longest entry");
    fuzz::require(entry.hz == 0 || (entry.hz >= lowest && entry.hz <= highest),
                  "a tone is one of the 84 notes");
  }
  fuzz::require(state.tempo >= 32 && state.tempo <= 255, "the tempo stays in 32..255");
  fuzz::require(state.octave >= 0 && state.octave <= 6, "the octave stays in 0..6");
  fuzz::require(state.length >= 1 && state.length <= 64, "the note length stays in 1..64");
}

void play(std::string_view text) {
  CappedHost host;
  MachineConfig config;
  config.synthesize = true;
  config.files = &systemFiles();
  MachinePort m(host, config);
  try {
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      m.playMusic(text.substr(0, end));
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    m.quitGame();
  } catch (const ProgramEnd&) {
  }
}

}  // namespace
}  // namespace hoplark

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  hoplark::checkParse(text);
  hoplark::play(text);
  return 0;
}
