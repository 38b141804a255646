// The libretro core: the front end's retro_* calls handed to the core (hosts/libretro), which
// plays the game made here on the system's files, as src/main.cpp does for the program.
//
// The libretro interface is a set of plain functions with no room for a pointer of the caller's,
// so the core it drives is the one object below: the front end's callbacks, which it sets before
// anything else, and the core between retro_init and retro_deinit.

#include <libretro.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "app/time_of_day.h"
#include "game/core/game_state.h"
#include "game/flow/level_data.h"
#include "game/flow/sequence.h"
#include "hosts/libretro/retro_core.h"
#include "hosts/libretro/retro_state.h"
#include "machine/machine_port.h"
#include "platform/system_files.h"

namespace {

using namespace hoplark;

struct TheCore {
  Frontend frontend;
  std::unique_ptr<RetroCore> core;
};
TheCore the;

// The game to its end, as the program plays it; the last picture shown as the game left it, as
// the program's screenshot at the end takes it.
GameEnd playGame(Host& host, const MachineConfig& config, int practiceLevel) {
  MachinePort machine(host, config);
  Game game{machine, {}};
  game.s.practiceLevel = practiceLevel;
  GameEnd end = playToEnd(game);
  if (game.s.recordLost && (end.status == kExitEnded || end.status == kExitIdleLimit)) {
    end.status = kExitRecordLost;
  }
  host.ended();
  host.present(machine);
  if (end.fatalMessage) {
    machine.report(*end.fatalMessage);
    host.showFatal(machine, *end.fatalMessage);
  }
  return end;
}

void RETRO_CALLCONV keyboardEvent(bool down, unsigned keycode, std::uint32_t character,
                                  std::uint16_t modifiers) {
  if (the.core) the.core->keyEvent({down, keycode, character, modifiers});
}

}  // namespace

RETRO_API void retro_set_environment(retro_environment_t environment) {
  the.frontend.environment = environment;
  announceCore(environment);
}
RETRO_API void retro_set_video_refresh(retro_video_refresh_t video) {
  the.frontend.video = video;
}
RETRO_API void retro_set_audio_sample(retro_audio_sample_t /*sample*/) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t audio) {
  the.frontend.audio = audio;
}
RETRO_API void retro_set_input_poll(retro_input_poll_t poll) {
  the.frontend.poll = poll;
}
RETRO_API void retro_set_input_state(retro_input_state_t input) {
  the.frontend.input = input;
}

RETRO_API void retro_init() {
  CoreEntry entry;
  entry.play = playGame;
  entry.files = &systemFiles();
  entry.wallClockCentis = wallClockCentis;
  entry.levels = kLevelCount;
  the.core = std::make_unique<RetroCore>(the.frontend, std::move(entry));
}

RETRO_API void retro_deinit() {
  the.core.reset();
}

RETRO_API unsigned retro_api_version() {
  return RETRO_API_VERSION;
}

RETRO_API void retro_get_system_info(retro_system_info* info) {
  std::memset(info, 0, sizeof(*info));
  info->library_name = "Hoplark";
  info->library_version = HOPLARK_VERSION;
  info->valid_extensions = "keys";
  info->need_fullpath = false;
  info->block_extract = false;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
  *info = coreAvInfo();
}

RETRO_API void retro_set_controller_port_device(unsigned /*port*/, unsigned /*device*/) {}

RETRO_API void retro_reset() {
  if (the.core) the.core->reset();
}

RETRO_API void retro_run() {
  if (the.core) the.core->run();
}

RETRO_API size_t retro_serialize_size() {
  return kStateBytes;
}

RETRO_API bool retro_serialize(void* data, size_t size) {
  return the.core && the.core->serialize(data, size);
}

RETRO_API bool retro_unserialize(const void* data, size_t size) {
  return the.core && the.core->unserialize(data, size);
}

RETRO_API void retro_cheat_reset() {}
RETRO_API void retro_cheat_set(unsigned /*index*/, bool /*enabled*/, const char* /*code*/) {}

// No content is a game from its start; a key script (a recording) is that game replayed, the
// player's keys taking over at the first one.
RETRO_API bool retro_load_game(const retro_game_info* game) {
  if (!the.core) return false;
  retro_keyboard_callback keyboard{keyboardEvent};
  the.frontend.environment(RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK, &keyboard);
  std::optional<std::string> content;
  std::string name = "the key script";
  if (game && game->data) {
    content.emplace(static_cast<const char*>(game->data), game->size);
    if (game->path) name = game->path;
  }
  return the.core->loadGame(content, name);
}

RETRO_API bool retro_load_game_special(unsigned /*type*/, const retro_game_info* /*info*/,
                                       size_t /*count*/) {
  return false;
}

RETRO_API void retro_unload_game() {
  if (the.core) the.core->unloadGame();
}

RETRO_API unsigned retro_get_region() {
  return RETRO_REGION_NTSC;
}

RETRO_API void* retro_get_memory_data(unsigned /*id*/) {
  return nullptr;
}

RETRO_API size_t retro_get_memory_size(unsigned /*id*/) {
  return 0;
}
