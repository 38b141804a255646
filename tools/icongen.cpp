// Draws the program's icon with the game's own drawing code: the figure on a girder beside a
// ladder, below an item, cut 32x32 from the screen and enlarged without blur to every size a
// desktop asks for.
//
//   hoplark_icongen OUT_FOLDER    writes OUT_FOLDER/hoplark-N.png for N = 32, 64, 128, 256

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "app/picture_files.h"
#include "game/core/game_state.h"
#include "game/play/draw_level.h"
#include "game/play/figure_drawing.h"
#include "hosts/headless/headless_host.h"
#include "machine/machine_port.h"
#include "platform/system_files.h"
#include "platform/temporary_cleanup.h"

namespace {

using namespace hoplark;

constexpr int kSide = 32;  // the square of the screen the icon shows, in pixels
constexpr int kLeft = 6;   // its top-left corner
constexpr int kTop = 6;

// The scene drawn on the screen the way a level is, in rows 2-5 and columns 1-5.
hoplark::Image scene() {
  HeadlessHost host(HeadlessOptions{});
  MachineConfig config;
  config.files = &systemFiles();
  MachinePort machine(host, config);
  Game game{machine, {}};
  machine.openScreen();
  GameState& s = game.s;
  s.level.playfield.setRow(2, " o #");
  s.level.playfield.setRow(3, "   #");
  s.level.playfield.setRow(4, "   #");
  s.level.playfield.setRow(5, "=====");
  drawLevel(game);
  // Standing in cell (2, 4) in mid-stride; no spark, no click, no delay.
  s.figure.legPhase = 0.5f;
  drawFigureAt(game, 16, 32);
  return shownPicture(machine.screen());
}

hoplark::Image enlarged(const hoplark::Image& picture, int factor) {
  hoplark::Image icon{kSide * factor, kSide * factor, {}};
  icon.rgb.resize(static_cast<std::size_t>(icon.width) * icon.height);
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width; ++x) {
      icon.rgb[static_cast<std::size_t>(y) * icon.width + x] =
          picture.rgb[static_cast<std::size_t>(kTop + y / factor) * picture.width + kLeft +
                      x / factor];
    }
  }
  return icon;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hoplark_icongen OUT_FOLDER\n");
    return 2;
  }
  const hoplark::TemporaryCleanup cleanup;  // an interrupted build leaves no temporary name
  try {
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const hoplark::Image picture = scene();
    for (int factor : {1, 2, 4, 8}) {
      const std::string name = "hoplark-" + std::to_string(kSide * factor) + ".png";
      if (!writePng(folder / name, enlarged(picture, factor))) {
        std::fprintf(stderr, "hoplark_icongen: cannot write %s\n", (folder / name).c_str());
        return 1;
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "hoplark_icongen: %s\n", error.what());
    return 1;
  }
  return 0;
}
