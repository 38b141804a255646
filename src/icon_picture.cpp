#include "icon_picture.h"

#include "game/core/game_state.h"
#include "game/play/draw_level.h"
#include "game/play/figure_drawing.h"
#include "hosts/headless/headless_host.h"
#include "machine/machine_port.h"

namespace hoplark {

namespace {

constexpr int kLeft = 6;  // the top-left corner of the square of the screen the icon shows
constexpr int kTop = 6;

// The scene drawn on the screen the way a level is, in rows 2-5 and columns 1-5.
Image scene() {
  HeadlessHost host(HeadlessOptions{});
  MachinePort machine(host, MachineConfig{});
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

}  // namespace

Image iconPicture(int factor) {
  const Image picture = scene();
  Image icon{kIconSide * factor, kIconSide * factor, {}};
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

}  // namespace hoplark
