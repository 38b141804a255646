#pragma once
// A PulseAudio server of a test's own, with a null sink whose monitor is recorded: what a program
// or the game's own stream plays through it can be heard back. While it lives, this process's
// PULSE_SERVER (and HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR, in the test's folder) lead to it,
// and so do those of every program started meanwhile.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/environment.h"
#include "support/x_session.h"

namespace hoplark::testing {

// A silent stream keeps the null sink at a sound card's pace (a null sink that no stream asks for
// less renders two seconds ahead), and parec records what the sink plays.
class PulseServer {
 public:
  explicit PulseServer(const std::filesystem::path& folder);
  ~PulseServer();
  PulseServer(const PulseServer&) = delete;
  PulseServer& operator=(const PulseServer&) = delete;

  // Whether pulseaudio, pacat and parec are installed (scripts/setup.sh --test).
  static bool installed();
  bool ready() const { return ready_; }
  // What the sink played since the recording began; the recording ends.
  std::vector<std::int16_t> recording();

 private:
  Environment env_;
  std::filesystem::path socketFolder_;
  std::optional<Process> server_, peer_, recorder_;
  bool ready_ = false;
};

// The samples farther from nought than `level`.
long loudSamples(const std::vector<std::int16_t>& samples, int level = 4000);

}  // namespace hoplark::testing
