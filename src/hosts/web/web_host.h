#pragma once
// The browser host: the picture in the page's canvas, the speaker through Web Audio, the keys and
// gamepads from the page's events, and model time paced by the page's animation frames. It
// translates the page's events for the front end (app/player_input.h: the bindings, the
// recording, the replayed script, the pause and the key help), as the window host does.
//
// The game's waits are blocking loops; the host yields to the browser from inside them (Asyncify
// unwinds the WebAssembly stack and rewinds it on the next animation frame). Each frame grants
// the model the real time since the one before, at most 100 ms, so that a slow frame is not raced
// after; a hidden tab gets no frames, so its model clock stands still. While the game stands
// still (the pause, the key help) the frames grant nothing.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/key_script.h"
#include "app/key_script_writer.h"
#include "app/messages.h"
#include "app/player_input.h"
#include "hosts/web/web_gamepads.h"
#include "machine/host.h"
#include "machine/machine.h"
#include "machine/screen.h"

namespace hoplark {

struct PageEvent;  // one of the page's events (web_events.cpp)

struct WebHostOptions {
  std::optional<KeyScript> script;  // played into the live game; the player's keys take over
  std::optional<KeyScriptWriter> recording;  // receives the player's keys, for the page to offer
  bool classicKeys = false;                  // the key layout the bindings start from
  Messages messages;                         // where the host's messages go
};

class WebHost : public Host, private WindowActions {
 public:
  explicit WebHost(WebHostOptions options);

  void sync(MachinePort& machine, SyncPoint point) override;
  std::int64_t deadline() const override;
  void present(MachinePort& machine) override;
  void audio(std::span<const std::int16_t> samples) override;
  void showFatal(MachinePort& machine, std::string_view message) override;
  // The game ended with this status: the last sound, the score file and the recording go to the
  // page.
  void finish(int status);

 private:
  // web_host.cpp. Hands what the model made to the page, sleeps until the page's next frame and
  // takes the events that came meanwhile.
  void yieldToPage(MachinePort& machine);
  // Sleeps until the page's next frame; the model time it grants, in microseconds.
  int nextFrame(const MachinePort& machine);
  // The sound made since the last hand-over, the score file when it changed, the recording's
  // new lines.
  void handOver();

  // web_events.cpp: the page's events, handed to the front end.
  void takeEvents(MachinePort& machine);
  void takeEvent(MachinePort& machine, const PageEvent& event);
  void padEvent(MachinePort& machine, const PageEvent& event);
  // The player's keys as [keys] lines, bound at once; a bad line is said and binds nothing.
  void bindKeys(std::string_view text);
  void showBindings() const;

  // web_standstill.cpp: the pause and the key help, the window's actions.
  void standStill(MachinePort& machine);
  void toggleFullScreen() override;
  void saveScreenshot(const MachinePort& machine) override;

  WebHostOptions options_;
  PlayerInput input_;
  WebGamepads pads_;
  std::int64_t grantedUntil_ = 0;  // model time the page's frames have granted so far
  std::vector<std::int16_t> samples_;
  std::size_t recordingHanded_ = 0;        // how much of the recording the page has
  LineInput lineShown_ = LineInput::None;  // the line input the page was last told of
};

// The picture as shown, drawn into the page's 320x200 canvas.
void drawOnPage(const Screen& screen);
// Pixels of 0xRRGGBB in the byte order of the page's pictures: red, green, blue, alpha.
void toPageOrder(std::span<std::uint32_t> pixels);

}  // namespace hoplark
