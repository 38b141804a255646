#include "hosts/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>

#include "app/fatal_message.h"
#include "app/messages.h"
#include "machine/machine_port.h"

// The page's side of the host (web/page.js): Module.hoplarkPage. The frame is told the model's
// time, which the page shows its tests.
EM_JS(int, hoplark_next_frame, (double model_micros), {
  return Asyncify.handleSleep(
      function(wakeUp) { Module.hoplarkPage.nextFrame(wakeUp, model_micros); });
});
EM_JS(void, hoplark_play, (const std::int16_t* samples, int count),
      { Module.hoplarkPage.play(HEAP16.subarray(samples >> 1, (samples >> 1) + count)); });
EM_JS(void, hoplark_keep_scores, (), { Module.hoplarkPage.keepScores(); });
EM_JS(void, hoplark_keep_recording, (const char* lines),
      { Module.hoplarkPage.keepRecording(UTF8ToString(lines)); });
EM_JS(void, hoplark_finished, (int status), { Module.hoplarkPage.finished(status); });
// The line the game reads (0 none, 1 a number, 2 a text), whenever that changes: the page's touch
// controls offer a number pad or the system keyboard for it.
EM_JS(void, hoplark_line_input, (int kind), { Module.hoplarkPage.lineInput(kind); });
EM_JS(void, hoplark_draw, (const std::uint32_t* rgba),
      { Module.hoplarkPage.draw(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4)); });

namespace hoplark {

namespace {

constexpr std::size_t kPixels = Screen::kWidth * Screen::kHeight;

PlayerInputOptions inputOptions(WebHostOptions& options) {
  PlayerInputOptions input;
  input.bindings = KeyBindings(options.classicKeys);
  input.script = std::move(options.script);
  input.recorder = options.recording ? &*options.recording : nullptr;
  input.say = options.messages.channel();
  return input;
}

}  // namespace

void toPageOrder(std::span<std::uint32_t> pixels) {
  // ImageData's bytes are red, green, blue, alpha: on this little-endian machine 0xAABBGGRR.
  for (std::uint32_t& c : pixels) {
    c = 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
  }
}

void drawOnPage(const Screen& screen) {
  static std::array<std::uint32_t, kPixels> rgba;
  screen.renderRgb(rgba);
  toPageOrder(rgba);
  hoplark_draw(rgba.data());
}

WebHost::WebHost(WebHostOptions options)
    : options_(std::move(options)), input_(inputOptions(options_), *this) {
  showBindings();
}

void WebHost::sync(MachinePort& machine, SyncPoint point) {
  input_.sync(machine, point);
  while (machine.now() >= grantedUntil_) yieldToPage(machine);
}

std::int64_t WebHost::deadline() const {
  return std::min(grantedUntil_, input_.deadline());
}

void WebHost::present(MachinePort& machine) {
  drawOnPage(machine.screen());
}

void WebHost::audio(std::span<const std::int16_t> samples) {
  samples_.insert(samples_.end(), samples.begin(), samples.end());
}

void WebHost::handOver() {
  if (!samples_.empty()) {
    hoplark_play(samples_.data(), static_cast<int>(samples_.size()));
    samples_.clear();
  }
  hoplark_keep_scores();
  if (options_.recording && options_.recording->text().size() > recordingHanded_) {
    hoplark_keep_recording(options_.recording->text().c_str() + recordingHanded_);
    recordingHanded_ = options_.recording->text().size();
  }
}

void WebHost::finish(int status) {
  handOver();
  hoplark_finished(status);
}

int WebHost::nextFrame(const MachinePort& machine) {
  handOver();
  if (machine.lineInput() != lineShown_) {
    lineShown_ = machine.lineInput();
    hoplark_line_input(static_cast<int>(lineShown_));
  }
  return hoplark_next_frame(static_cast<double>(machine.now()));
}

void WebHost::yieldToPage(MachinePort& machine) {
  const int granted = nextFrame(machine);
  // No debt: a model that ran past its grant (a poll's half millisecond) starts afresh from now.
  grantedUntil_ = std::max(grantedUntil_, machine.now()) + granted;
  takeEvents(machine);
  if (input_.standingStill()) standStill(machine);
}

void WebHost::showFatal(MachinePort& machine, std::string_view message) {
  Screen& screen = machine.screen();
  drawFatalMessage(screen, message);
  drawOnPage(screen);
}

}  // namespace hoplark
