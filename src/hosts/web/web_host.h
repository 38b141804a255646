#pragma once
// The browser host: the picture in the page's canvas, the speaker through Web Audio, keys from
// the page's keyboard events, and model time paced by the page's animation frames.
//
// The game's waits are blocking loops; the host yields to the browser from inside them (Asyncify
// unwinds the WebAssembly stack and rewinds it on the next animation frame). Each frame grants
// the model the real time since the one before, at most 100 ms, so that a slow frame is not raced
// after; a hidden tab gets no frames, so its model clock stands still.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/key_script.h"
#include "app/script_player.h"
#include "machine/host.h"
#include "machine/screen.h"

namespace hoplark {

struct WebHostOptions {
  std::optional<KeyScript> script;  // played into the live game; the player's keys take over
};

class WebHost : public Host {
 public:
  explicit WebHost(WebHostOptions options);

  void sync(MachinePort& machine, SyncPoint point) override;
  std::int64_t deadline() const override;
  void present(MachinePort& machine) override;
  void audio(std::span<const std::int16_t> samples) override;
  void showFatal(MachinePort& machine, std::string_view message) override;
  // The game ended with this status: the last sound and the score file go to the page.
  void finish(int status);

 private:
  // Hands what the model made to the page, then sleeps until the page's next frame.
  void yieldToPage(MachinePort& machine);
  // The sound made since the last hand-over, and the score file when it changed.
  void handOver();
  void takeKeys(MachinePort& machine);

  std::optional<ScriptPlayer> player_;
  std::int64_t grantedUntil_ = 0;  // model time the page's frames have granted so far
  std::vector<std::int16_t> samples_;
};

// The picture as shown, drawn into the page's 320x200 canvas.
void drawOnPage(const Screen& screen);

}  // namespace hoplark
