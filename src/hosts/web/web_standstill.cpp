// The page's comforts for the player: the game standing still for the pause and the key help,
// with its label over the page's copy of the picture, and the window's actions, which the page
// carries out.

#include <emscripten.h>

#include <string>
#include <utility>
#include <vector>

#include "app/picture_label.h"
#include "hosts/web/web_host.h"
#include "machine/machine_port.h"

// The picture with a label over it (null for none: the game's picture again), and the label's
// text.
EM_JS(void, hoplark_label, (const std::uint32_t* rgba, const char* text), {
  Module.hoplarkPage.label(rgba ? HEAPU8.subarray(rgba, rgba + 320 * 200 * 4) : null,
                           UTF8ToString(text));
});
EM_JS(void, hoplark_save_picture, (), { Module.hoplarkPage.savePicture(); });
EM_JS(void, hoplark_toggle_full_screen, (), { Module.hoplarkPage.toggleFullScreen(); });

namespace hoplark {

namespace {

void showLabel(const Screen& screen, const std::string& text) {
  std::vector<std::uint32_t> pixels(Screen::kWidth * Screen::kHeight);
  const ShownPixels picture(pixels.data(), pixels.size());
  screen.renderRgb(picture);
  drawLabel(picture, text);
  toPageOrder(picture);
  hoplark_label(pixels.data(), text.c_str());
}

}  // namespace

// The Machine stands still inside this call, so the model's clock, and with it the figure, the
// spark, the bonus countdown and the sound, waits for the player. The front end says what is
// shown over the picture and when the game goes on.
void WebHost::standStill(MachinePort& machine) {
  // The picture as the game stands, shown under the label and again after it.
  drawOnPage(machine.screen());
  std::string shown;
  while (input_.standingStill()) {
    // The key help gives way to a pause, as the window's does, in one frame's events.
    if (std::string now = input_.overlay(); now != shown) {
      shown = std::move(now);
      showLabel(machine.screen(), shown);
    }
    nextFrame(machine);
    takeEvents(machine);
  }
  hoplark_label(nullptr, "");
  // The frames meanwhile granted nothing: the count starts afresh.
  grantedUntil_ = machine.now();
  input_.goneOn(machine);
}

void WebHost::toggleFullScreen() {
  hoplark_toggle_full_screen();
}

void WebHost::saveScreenshot(const MachinePort& machine) {
  drawOnPage(machine.screen());
  hoplark_save_picture();
}

}  // namespace hoplark
