// hoplark_soak [GAMES] [SEED] [--minutes M] [--folder DIR]: plays GAMES whole games (0: no
// limit) with the seeds SEED, SEED + 1, ..., each in a fresh SCORES.DAT, until M minutes of wall
// time have passed if given; prints the tally and every finding with the seed that replays its
// game alone (hoplark_soak 1 SEED). Exits 1 when there was a finding.

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "support/scratch_folder.h"
#include "support/soak_game.h"
#include "support/soak_tally.h"

namespace {

using hoplark::testing::SoakTally;
using Clock = std::chrono::steady_clock;

struct Settings {
  std::int64_t games = 200;
  std::uint32_t seed = 1;
  std::optional<double> minutes;
  std::optional<std::filesystem::path> folder;
};

// The line a sanitizer's abort prints: the game it stopped in. Written before each game, read
// only by the signal handler.
char gInterrupted[160] = "";

extern "C" void onAbort(int signal) {
  const ssize_t ignored = ::write(2, gInterrupted, std::strlen(gInterrupted));
  (void)ignored;
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

Settings parse(int argc, char** argv) {
  Settings settings;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--minutes" || arg == "--folder") && i + 1 < argc) {
      if (arg == "--minutes") settings.minutes = std::stod(argv[++i]);
      if (arg == "--folder") settings.folder = argv[++i];
    } else if (positional == 0 && !arg.starts_with("-")) {
      settings.games = std::stoll(arg);
      ++positional;
    } else if (positional == 1 && !arg.starts_with("-")) {
      settings.seed = static_cast<std::uint32_t>(std::stoul(arg));
      ++positional;
    } else {
      throw std::invalid_argument("unknown argument " + arg);
    }
  }
  if (settings.games < 0) throw std::invalid_argument("GAMES must be 0 or more");
  return settings;
}

double minutesSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count() / 60;
}

void progress(const SoakTally& tally, double minutes) {
  std::cout << "soak: " << tally.games << " games, " << tally.modelHours << " model hours, won "
            << tally.count(hoplark::testing::Ending::Won) << ", game over "
            << tally.count(hoplark::testing::Ending::GameOver) << ", quit "
            << tally.count(hoplark::testing::Ending::Quit) << ", findings " << tally.findings.size()
            << " after " << minutes << " min" << std::endl;
}

int run(const Settings& settings) {
  hoplark::testing::ScratchFolder scratch;
  const std::filesystem::path folder = settings.folder.value_or(scratch.path());
  std::filesystem::create_directories(folder);
  std::cout << "soak: seed " << settings.seed << ", games "
            << (settings.games == 0 ? std::string("unlimited") : std::to_string(settings.games))
            << (settings.minutes ? ", for " + std::to_string(*settings.minutes) + " min" : "")
            << std::endl;
  SoakTally tally;
  const auto start = Clock::now();
  double nextReport = 1;
  for (std::int64_t i = 0; settings.games == 0 || i < settings.games; ++i) {
    if (settings.minutes && minutesSince(start) >= *settings.minutes) break;
    const auto seed = static_cast<std::uint32_t>(settings.seed + static_cast<std::uint32_t>(i));
    std::snprintf(gInterrupted, sizeof gInterrupted,
                  "\nsoak: stopped in game %lld, seed %u: replay it with scripts/soak.sh 1 %u\n",
                  static_cast<long long>(i + 1), seed, seed);
    tally.add(hoplark::testing::playSoakGame(seed, folder));
    if (minutesSince(start) >= nextReport) {
      progress(tally, minutesSince(start));
      nextReport += 1;
    }
  }
  std::cout << tally.summary() << "wall minutes: " << minutesSince(start) << std::endl;
  return tally.findings.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  ::signal(SIGABRT, onAbort);
  try {
    return run(parse(argc, argv));
  } catch (const std::exception& error) {
    std::cerr << "hoplark_soak: " << error.what()
              << "\nusage: hoplark_soak [GAMES] [SEED] [--minutes M] [--folder DIR]\n";
    return 2;
  }
}
