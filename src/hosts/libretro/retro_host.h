#pragma once
// The core's host: what the game hands out (the picture, the speaker's samples) kept for the
// front end's next frame, and the player's hands on the game (app/player_input.h) for the core to
// feed with the front end's keys and pad. The game runs on a stack of its own (app/stepped_game.h)
// and calls this host there while the core waits, so nothing here needs a lock.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "app/player_input.h"
#include "machine/host.h"
#include "machine/screen.h"

namespace hoplark {

// The picture as the front end takes it: XRGB8888, 0x00RRGGBB, row by row.
using RetroPicture = std::array<std::uint32_t, Screen::kWidth * Screen::kHeight>;

class RetroHost final : public Host, private WindowActions {
 public:
  explicit RetroHost(PlayerInputOptions input);

  void sync(MachinePort& machine, SyncPoint point) override { input_.sync(machine, point); }
  std::int64_t deadline() const override { return input_.deadline(); }
  // Keys come between frames, at the frame boundaries the game always reaches; a poll or a key
  // wait needs the host before then only for the replayed script's next event (as the headless
  // host's), so the polls between pass at once.
  std::int64_t pollDeadline() const override { return input_.nextAtKeyWait(); }
  std::int64_t idleUntil(MachinePort& /*machine*/) override { return input_.nextAtKeyWait(); }
  void present(MachinePort& machine) override;
  void audio(std::span<const std::int16_t> samples) override;
  void showFatal(MachinePort& machine, std::string_view message) override;

  PlayerInput& input() { return input_; }
  const PlayerInput& input() const { return input_; }
  // While quiet (a saved state being replayed) the picture and the samples are dropped: only the
  // picture the replay ends on is shown (show).
  void setQuiet(bool quiet) { quiet_ = quiet; }
  // The picture of the screen as it stands.
  void show(const Screen& screen);
  const RetroPicture& picture() const { return picture_; }
  // Whether a picture came since the last call.
  bool takeFresh() { return std::exchange(fresh_, false); }
  // The samples made since the last call, 48 kHz mono.
  std::vector<std::int16_t> takeSamples();

 private:
  // The front end has full screen and screenshots of its own.
  void toggleFullScreen() override {}
  void saveScreenshot(const MachinePort& /*machine*/) override {}

  PlayerInput input_;
  RetroPicture picture_{};
  std::vector<std::int16_t> samples_;
  bool quiet_ = false;
  bool fresh_ = true;
};

}  // namespace hoplark
