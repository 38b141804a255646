#include "hosts/libretro/retro_session.h"

#include <utility>

#include "app/picture_label.h"
#include "hosts/libretro/retro_keys.h"
#include "machine/machine_port.h"

namespace hoplark {

namespace {

// The gamepad's clock for its repeats: the model time of the frames played, so that a game
// replayed from its state repeats a held button on the same frames as the game played through.
std::int64_t frameMs(std::int64_t frame) {
  return MachinePort::frameTime(frame) / 1000;
}

// A frame of silence, while the game stands still or has ended: the samples of a frame at the
// game's frame rate, rounded (684.9), the same for every frame so that a game loaded from its
// state sounds the same as the game played through.
constexpr std::size_t kSilentFrame = 685;

PlayerInputOptions inputOptions(SessionSetup& setup, KeyScriptWriter& recording) {
  PlayerInputOptions input;
  input.bindings = setup.bindings;
  input.script = std::move(setup.script);
  input.recorder = &recording;
  input.say = setup.say;
  return input;
}

KeyScriptWriter recordingOf(const SessionSetup& setup) {
  const int level = setup.practiceLevel;
  return KeyScriptWriter(setup.machine.seed.value_or(0), setup.machine.startCentis,
                         setup.machine.classicKeys,
                         level > 0 ? std::optional(level) : std::nullopt);
}

std::optional<ReplayFiles> replayFilesOf(const SessionSetup& setup) {
  if (!setup.machine.files) return std::nullopt;
  return std::optional<ReplayFiles>(std::in_place, *setup.machine.files);
}

// The configuration the game is made with: its files those of the replay.
MachineConfig machineOf(const SessionSetup& setup, const std::optional<ReplayFiles>& files) {
  MachineConfig config = setup.machine;
  if (files) config.files = &*files;
  return config;
}

}  // namespace

RetroSession::RetroSession(SessionSetup setup, const PlayBody& play)
    : setup_(std::move(setup)),
      files_(replayFilesOf(setup_)),
      recording_(recordingOf(setup_)),
      host_(inputOptions(setup_, recording_)),
      game_(host_, [play, config = machineOf(setup_, files_), level = setup_.practiceLevel](
                       Host& host) { return play(host, config, level); }) {
  // The game starts and stops at its first reach of the host, so that keys have a Machine.
  end_ = game_.runUntil(0);
}

void RetroSession::runFrame(const FrameInput& input) {
  if (end_) {
    // The game's last picture stays; the front end is asked to close the core.
    fresh_ = false;
    samples_.assign(kSilentFrame, 0);
    return;
  }
  MachinePort& machine = *game_.machine();
  PlayerInput& player = host_.input();
  const bool wasStill = player.standingStill();
  for (const RetroKeyEvent& key : input.keys) takeKey(machine, key);
  takePad(machine, input.pad);
  if (wasStill && !player.standingStill()) player.goneOn(machine);
  if (player.standingStill()) {
    showStandstill();
    return;
  }
  step();
}

void RetroSession::takeKey(MachinePort& machine, const RetroKeyEvent& event) {
  PlayerInput& player = host_.input();
  if (!event.down) {
    held_.erase(event.keycode);
    player.keyUp(machine, static_cast<int>(event.keycode), shiftStateOfModifiers(event.modifiers));
    return;
  }
  if (event.keycode != 0) {
    const bool repeat = !held_.insert(event.keycode).second;
    player.keyDown(machine, hostKeyOfRetroKey(event.keycode, event.modifiers, repeat));
  }
  const std::string typed = typedTextOf(event.keycode, event.character, event.modifiers);
  if (!typed.empty()) player.text(machine, typed);
}

void RetroSession::takePad(MachinePort& machine, const RetroPadState& pad) {
  PlayerInput& player = host_.input();
  const std::int64_t nowMs = frameMs(frame_);
  if (player.standingStill()) {
    // While the game stands still, a button pressed makes it go on, and goes no further.
    if (pad_.pressed(pad)) {
      const std::vector<PadCommand> commands = pad_.update(pad, nowMs);
      player.padGoesOn(commands.empty() ? std::nullopt : std::optional(commands.back()));
      pad_.release(pad);
    } else {
      pad_.update(pad, nowMs);
    }
    return;
  }
  for (const PadCommand& command : pad_.update(pad, nowMs)) {
    player.pad(machine, command);
    if (player.standingStill()) return;
  }
  if (const auto repeat = pad_.repeat(nowMs)) player.pad(machine, *repeat);
}

void RetroSession::step() {
  end_ = game_.runUntil(MachinePort::frameTime(++frame_));
  fresh_ = host_.takeFresh() || !label_.empty();
  label_.clear();
  samples_ = host_.takeSamples();
}

void RetroSession::showStandstill() {
  std::string label = host_.input().overlay();
  fresh_ = label != label_;
  if (fresh_) {
    labelled_ = host_.picture();
    drawLabel(labelled_, label);
    label_ = std::move(label);
  }
  samples_.assign(kSilentFrame, 0);
}

void RetroSession::replayTo(std::int64_t frame) {
  host_.takeSamples();  // those of the game's first steps, which the game played through had
  host_.setQuiet(true);
  if (files_) files_->setReplaying(true);
  if (frame > frame_ && !end_) {
    frame_ = frame;
    end_ = game_.runUntil(MachinePort::frameTime(frame_));
  }
  if (files_) files_->setReplaying(false);
  host_.setQuiet(false);
  if (game_.machine()) host_.show(game_.machine()->screen());
  fresh_ = true;
  samples_.clear();
}

void RetroSession::resume(const SavedGame& saved) {
  replayTo(saved.frame);
  pad_.recall(saved.pad);
  if (saved.paused && !end_) host_.input().pad(*game_.machine(), {PadCommand::Kind::Pause});
}

SavedGame RetroSession::saved() const {
  SavedGame game;
  game.frame = frame_;
  game.seed = setup_.machine.seed.value_or(0);
  game.startCentis = setup_.machine.startCentis;
  game.classicKeys = setup_.machine.classicKeys;
  game.pace = setup_.machine.pace;
  game.speakerFilter = setup_.machine.speakerFilter;
  game.paused = host_.input().standstill() == PlayerInput::Standstill::Paused;
  game.pad = pad_.memory();
  // While the script plays, it is the state: loaded, it goes on playing past the frame.
  game.replay = host_.input().scriptPlaying() ? setup_.scriptText : recording_.text();
  return game;
}

}  // namespace hoplark
