#include "hosts/web/web_host.h"

#include "app/fatal_message.h"

#include <emscripten.h>

#include <algorithm>
#include <array>

#include "hosts/web/web_keys.h"
#include "machine/machine_port.h"

// The page's side of the host (web/page.js): Module.hoplarkPage.
EM_JS(int, hoplark_next_frame, (),
      { return Asyncify.handleSleep(function(wakeUp) { Module.hoplarkPage.nextFrame(wakeUp); }); });
EM_JS(void, hoplark_play, (const std::int16_t* samples, int count),
      { Module.hoplarkPage.play(HEAP16.subarray(samples >> 1, (samples >> 1) + count)); });
EM_JS(void, hoplark_keep_scores, (), { Module.hoplarkPage.keepScores(); });
// The next key event the page took: its physical key into `code`, its character and its lock
// and shift bits; 0 when none is waiting.
EM_JS(int, hoplark_next_key, (char* code, int size, int* typed, int* state), {
  const key = Module.hoplarkPage.nextKey();
  if (!key) return 0;
  stringToUTF8(key.code, code, size);
  HEAP32[typed >> 2] = key.typed;
  HEAP32[state >> 2] = key.state;
  return 1;
});
EM_JS(void, hoplark_finished, (int status), { Module.hoplarkPage.finished(status); });
EM_JS(void, hoplark_draw, (const std::uint32_t* rgba),
      { Module.hoplarkPage.draw(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4)); });

namespace hoplark {

namespace {

constexpr std::size_t kPixels = Screen::kWidth * Screen::kHeight;

}  // namespace

void drawOnPage(const Screen& screen) {
  static std::array<std::uint32_t, kPixels> rgba;
  screen.renderRgb(rgba);
  // ImageData's bytes are red, green, blue, alpha: on this little-endian machine 0xAABBGGRR.
  for (std::uint32_t& c : rgba) {
    c = 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
  }
  hoplark_draw(rgba.data());
}

WebHost::WebHost(WebHostOptions options) {
  if (options.script) player_.emplace(std::move(*options.script));
}

void WebHost::sync(MachinePort& machine, SyncPoint point) {
  if (player_) player_->sync(machine, point);
  while (machine.now() >= grantedUntil_) yieldToPage(machine);
}

std::int64_t WebHost::deadline() const {
  return std::min(grantedUntil_, player_ ? player_->deadline() : kNever);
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
}

void WebHost::finish(int status) {
  handOver();
  hoplark_finished(status);
}

void WebHost::yieldToPage(MachinePort& machine) {
  handOver();
  const int granted = hoplark_next_frame();
  // No debt: a model that ran past its grant (a poll's half millisecond) starts afresh from now.
  grantedUntil_ = std::max(grantedUntil_, machine.now()) + granted;
  takeKeys(machine);
}

void WebHost::takeKeys(MachinePort& machine) {
  std::array<char, 32> code{};
  int typed = 0, state = 0;
  while (hoplark_next_key(code.data(), static_cast<int>(code.size()), &typed, &state)) {
    const auto bits = static_cast<unsigned>(state);
    const std::optional<PcKey> key = pcKeyForCode(code.data(), static_cast<char32_t>(typed), bits);
    if (!key) continue;
    // The player took over the keyboard: the script stops where it stands.
    if (player_) player_->stop();
    if (auto press = keyPressFor(*key, shiftStateForBits(bits))) machine.keyboard().press(*press);
  }
}

void WebHost::showFatal(MachinePort& machine, std::string_view message) {
  Screen& screen = machine.screen();
  drawFatalMessage(screen, message);
  drawOnPage(screen);
}

}  // namespace hoplark
