#pragma once
// One game in the core, from its start to its end: the game stepped a frame at a time on a stack
// of its own, the front end's keys and pad handed to it between frames, its recording kept as
// it goes, which is also its saved state.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/key_script.h"
#include "app/key_script_writer.h"
#include "app/stepped_game.h"
#include "hosts/libretro/replay_files.h"
#include "hosts/libretro/retro_host.h"
#include "hosts/libretro/retro_pad.h"
#include "hosts/libretro/retro_state.h"
#include "machine/machine.h"

namespace hoplark {

// The game played to its end on a Machine made on this host with this configuration, the way a
// program's entry plays it; the core's entry gives it, since only it may see the game.
using PlayBody = std::function<GameEnd(Host& host, const MachineConfig& config, int practiceLevel)>;

struct SessionSetup {
  MachineConfig machine;  // its seed named, so that the recording replays the game
  int practiceLevel = 0;
  KeyBindings bindings;
  std::optional<KeyScript> script;  // played into the game; the player's keys take over
  std::string scriptText;           // that script's text, for a state saved while it plays
  std::function<void(std::string_view)> say;
};

// A key event of the front end's keyboard, as its callback gave it.
struct RetroKeyEvent {
  bool down = false;
  unsigned keycode = 0;
  std::uint32_t character = 0;
  std::uint16_t modifiers = 0;
};

// What the front end says at one of its frames.
struct FrameInput {
  std::vector<RetroKeyEvent> keys;  // since the last frame, in order
  RetroPadState pad;
};

class RetroSession {
 public:
  RetroSession(SessionSetup setup, const PlayBody& play);

  // One frame of the front end: its input, then one frame of model time, or none while the game
  // stands still (the pause, the key help), when the picture shows its label instead.
  void runFrame(const FrameInput& input);
  // The game as a state saved it: played on, without showing or sounding anything and writing
  // no file, until its frame, and the pad and the pause as they stood.
  void resume(const SavedGame& saved);

  std::optional<GameEnd> end() const { return end_; }
  const RetroPicture& picture() const { return label_.empty() ? host_.picture() : labelled_; }
  // Whether the picture changed since the frame before: a front end that can show the last one
  // again is spared the copy.
  bool fresh() const { return fresh_; }
  // The samples of the last frame, 48 kHz mono; a standstill's frame of silence.
  const std::vector<std::int16_t>& samples() const { return samples_; }
  std::int64_t frame() const { return frame_; }
  // The state: the recording so far, or the script still playing.
  SavedGame saved() const;

 private:
  void takeKey(MachinePort& machine, const RetroKeyEvent& event);
  void takePad(MachinePort& machine, const RetroPadState& pad);
  // Model time up to the end of the next frame.
  void step();
  void showStandstill();
  void replayTo(std::int64_t frame);

  SessionSetup setup_;
  std::optional<ReplayFiles> files_;  // the game's files, none when it keeps no records
  KeyScriptWriter recording_;
  RetroHost host_;
  SteppedGame game_;
  RetroPad pad_;
  std::unordered_set<unsigned> held_;  // the keys down, to know their repeats
  std::int64_t frame_ = 0;             // frames of model time played
  std::optional<GameEnd> end_;
  std::string label_;        // shown over the picture while the game stands still
  RetroPicture labelled_{};  // the picture with it
  bool fresh_ = true;
  std::vector<std::int16_t> samples_;
};

}  // namespace hoplark
