// The libretro core's figures, printed as min/median/max of several runs: the processor time of
// a retro_run over a whole game beside the headless program's per frame, what loading a state
// costs after 1, 10 and 30 minutes of play, and the frames from a RetroPad press to the picture
// that shows its move, beside the same press typed on the keyboard.
//
//   hoplark_retro_figures CORE PROGRAM      (bench/run passes the build's)

#include <libretro.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "hosts/libretro/retro_frontend.h"
#include "support/files.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using hoplark::testing::FrontendKey;
using hoplark::testing::RetroFrontend;

double processSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void print(const char* what, std::vector<double> values, const char* unit) {
  std::sort(values.begin(), values.end());
  std::printf("%-58s min %9.3f  median %9.3f  max %9.3f %s (%zu)\n", what, values.front(),
              values[values.size() / 2], values.back(), unit, values.size());
}

// The processor time of each retro_run of the whole game, in microseconds.
std::vector<double> coreFrames(const fs::path& core, const std::string& script) {
  const hoplark::testing::ScratchFolder saves;
  RetroFrontend frontend(core, saves.path());
  frontend.load(script);
  std::vector<double> frames;
  while (!frontend.shutDownAsked()) {
    const double before = processSeconds();
    frontend.run();
    frames.push_back((processSeconds() - before) * 1e6);
  }
  return frames;
}

// The processor time of the headless program's whole game, in seconds.
double headlessGame(const std::string& program, const fs::path& script, bool sound) {
  const hoplark::testing::ScratchFolder folder;
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.path().c_str()) != 0) _exit(126);
    if (sound) {
      execl(program.c_str(), program.c_str(), "--headless", "--input", script.c_str(), "--wav",
            "game.wav", nullptr);
    } else {
      execl(program.c_str(), program.c_str(), "--headless", "--input", script.c_str(), nullptr);
    }
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A player's session: every two seconds Space, a speed and Enter (which start a game from the
// title), between them the pad walking right and left with jumps; the game lasts about eight
// minutes. `playing` false stops after four seconds, leaving the game at the table of records.
std::pair<std::vector<FrontendKey>, std::uint32_t> session(long frame, bool playing) {
  const long phase = playing || frame < 280 ? frame % 140 : -1;
  if (phase == 0) return {{{true, RETROK_SPACE, ' ', 0}, {false, RETROK_SPACE, 0, 0}}, 0};
  if (phase == 10) return {{{true, RETROK_5, '5', 0}, {false, RETROK_5, 0, 0}}, 0};
  if (phase == 20) return {{{true, RETROK_RETURN, '\r', 0}, {false, RETROK_RETURN, 0, 0}}, 0};
  if (phase >= 30 && phase < 70) return {{}, 1u << RETRO_DEVICE_ID_JOYPAD_RIGHT};
  if (phase >= 80 && phase < 84) return {{}, 1u << RETRO_DEVICE_ID_JOYPAD_A};
  if (phase >= 90 && phase < 130) return {{}, 1u << RETRO_DEVICE_ID_JOYPAD_LEFT};
  return {{}, 0};
}

// The states of one game at these minutes, then the cost of loading each in a fresh core (one
// core at a time: a process holds one instance of a core).
void stateLoads(const fs::path& core, bool playing, std::initializer_list<int> minutes) {
  const hoplark::testing::ScratchFolder saves;
  std::vector<std::pair<int, std::vector<std::uint8_t>>> states;
  {
    RetroFrontend player(core, saves.path());
    player.load("seed 5\nstart 12:00:00.00\n");
    long frame = 0;
    for (const int minute : minutes) {
      for (const long until = static_cast<long>(minute * 60 * 70.086); frame < until;) {
        ++frame;
        const auto [keys, pad] = session(frame, playing);
        player.run(keys, pad);
      }
      states.emplace_back(minute, player.serialize());
    }
  }
  for (const auto& [minute, state] : states) {
    if (state.empty()) {
      std::printf("no state after %d min: the game ended\n", minute);
      continue;
    }
    std::vector<double> wall, cpu;
    for (int run = 0; run < 5; ++run) {
      RetroFrontend loaded(core, saves.path());
      loaded.load();
      const auto start = std::chrono::steady_clock::now();
      const double before = processSeconds();
      loaded.unserialize(state);
      cpu.push_back((processSeconds() - before) * 1e3);
      wall.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count());
    }
    const std::string text(state.begin(), state.end());
    const std::string what = std::string(playing ? "playing" : "at the records") + ", load at " +
                             std::to_string(minute) + " min (" + std::to_string(text.find('\0')) +
                             " B), wall";
    print(what.c_str(), wall, "ms");
    print("  the same, processor", cpu, "ms");
  }
}

// Frames from the frame a press is first seen in to the first picture that differs, for presses
// at the figure's standstill on level 1.
std::vector<double> pressLatency(const fs::path& core, bool pad) {
  std::vector<double> frames;
  for (int trial = 0; trial < 9; ++trial) {
    const hoplark::testing::ScratchFolder saves;
    RetroFrontend frontend(core, saves.path());
    frontend.load("seed 1\nstart 12:00:00.00\n");
    const auto key = [](unsigned code, std::uint32_t c) {
      return std::vector<FrontendKey>{{true, code, c, 0}, {false, code, 0, 0}};
    };
    for (long frame = 1; frame <= 200 + trial; ++frame) {
      std::vector<FrontendKey> keys;
      if (frame == 20) keys = key(RETROK_SPACE, ' ');
      if (frame == 60) keys = key(RETROK_x, 'x');
      if (frame == 100) keys = key(RETROK_0, '0');
      if (frame == 120) keys = key(RETROK_RETURN, '\r');
      frontend.run(keys);
    }
    const std::vector<std::uint32_t> still = frontend.picture();
    for (long n = 1; n <= 30; ++n) {
      if (pad) {
        frontend.run({}, n <= 5 ? 1u << RETRO_DEVICE_ID_JOYPAD_RIGHT : 0u);
      } else {
        frontend.run(n == 1 ? std::vector<FrontendKey>{{true, RETROK_RIGHT, 0, 0}}
                            : std::vector<FrontendKey>{});
      }
      if (frontend.picture() != still) {
        frames.push_back(static_cast<double>(n));
        break;
      }
    }
  }
  return frames;
}

// The same press in the native program, as the window host takes a key: at a moment anywhere in
// a frame (nine moments a ninth of a frame apart), delivered at the game's next poll; how many
// frames from that moment to the first frame boundary whose picture shows the move. The pictures
// are the script's screenshots at the frame boundaries, the pictures a window is handed there.
std::vector<double> windowLatency(const std::string& program) {
  constexpr long kFrame = 200;  // the frame of the press, the figure standing on level 1
  const auto frameTime = [](long n) {
    return static_cast<std::int64_t>(std::llround(static_cast<double>(n) * 1e6 / 70.086));
  };
  std::vector<double> frames;
  for (int phase = 0; phase < 9; ++phase) {
    const hoplark::testing::ScratchFolder folder;
    const std::int64_t at =
        frameTime(kFrame - 1) + (frameTime(kFrame) - frameTime(kFrame - 1)) * phase / 9;
    std::string script =
        "seed 1\nstart 12:00:00.00\n@0.2854 Space\n@0.8561 x\n@1.4268 0\n@1.7122 Enter\n";
    char line[96];
    std::snprintf(line, sizeof line, "@%.6f Right\n", static_cast<double>(at) / 1e6);
    script += line;
    for (long n = kFrame - 1; n <= kFrame + 8; ++n) {
      std::snprintf(line, sizeof line, "@%.6f screenshot f%ld.png\n",
                    static_cast<double>(frameTime(n)) / 1e6, n);
      script += line;
    }
    script += "+0.1 quit\n";
    hoplark::testing::writeFile(folder / "latency.keys", script);
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(folder.path().c_str()) != 0) _exit(126);
      execl(program.c_str(), program.c_str(), "--headless", "--input", "latency.keys", nullptr);
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const std::string before = hoplark::testing::readFile(folder / "f199.png");
    for (long n = kFrame; n <= kFrame + 8; ++n) {
      if (hoplark::testing::readFile(folder / ("f" + std::to_string(n) + ".png")) != before) {
        frames.push_back(static_cast<double>(frameTime(n) - at) * 70.086 / 1e6);
        break;
      }
    }
  }
  return frames;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: hoplark_retro_figures CORE PROGRAM\n");
    return 2;
  }
  const fs::path core = argv[1];
  const fs::path script = fs::path(HOPLARK_BENCH_DIR) / "whole_game.keys";
  const std::string text = hoplark::testing::readFile(script);
  std::vector<double> all, totals, headless, headlessSound;
  for (int run = 0; run < 5; ++run) {
    const std::vector<double> frames = coreFrames(core, text);
    all.insert(all.end(), frames.begin(), frames.end());
    double total = 0;
    for (const double f : frames) total += f;
    totals.push_back(total / static_cast<double>(frames.size()));
    const auto perFrame = [&](bool sound) {
      return headlessGame(fs::absolute(argv[2]), script, sound) * 1e6 /
             static_cast<double>(frames.size());
    };
    headless.push_back(perFrame(false));
    headlessSound.push_back(perFrame(true));
  }
  print("retro_run, processor time per frame, whole game x5", all, "us");
  print("retro_run, mean per frame of each whole game", totals, "us");
  print("headless program, processor time per frame, whole game", headless, "us");
  print("the same with its sound made (--wav)", headlessSound, "us");
  stateLoads(core, true, {1, 4, 7});
  stateLoads(core, false, {1, 10, 30});
  print("RetroPad press to the picture of its move", pressLatency(core, true), "frames");
  print("keyboard press (Right) to the picture of its move", pressLatency(core, false), "frames");
  print("window host: a key anywhere in a frame to the picture",
        windowLatency(fs::absolute(argv[2])), "frames");
}
