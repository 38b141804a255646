#pragma once
// The core as a libretro front end drives it: its calls (src/libretro_core.cpp hands each
// retro_* call to one of these) carried out with the front end's callbacks, one game at a time.

#include <libretro.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/messages.h"
#include "app/run_config.h"
#include "hosts/libretro/retro_options.h"
#include "hosts/libretro/retro_session.h"
#include "machine/file_system.h"

namespace hoplark {

// The front end's callbacks, as it sets them.
struct Frontend {
  retro_environment_t environment = nullptr;
  retro_video_refresh_t video = nullptr;
  retro_audio_sample_batch_t audio = nullptr;
  retro_input_poll_t poll = nullptr;
  retro_input_state_t input = nullptr;
};

// What the core's entry gives it: the game, and the services of the system it runs on.
struct CoreEntry {
  PlayBody play;
  const FileSystem* files = nullptr;
  std::function<std::int64_t()> wallClockCentis;
  int levels = 1;
};

class RetroCore {
 public:
  // The callbacks stay the front end's to set: some front ends set them after retro_init.
  RetroCore(const Frontend& frontend, CoreEntry entry);
  ~RetroCore();
  RetroCore(const RetroCore&) = delete;
  RetroCore& operator=(const RetroCore&) = delete;

  // A game with no content, or the key script `content` replayed (its name for messages).
  bool loadGame(const std::optional<std::string>& content, const std::string& name);
  void unloadGame();
  void reset();
  void run();
  bool serialize(void* data, std::size_t size) const;
  bool unserialize(const void* data, std::size_t size);
  // The keyboard callback: kept until the next frame, whichever thread the front end calls it on.
  void keyEvent(const RetroKeyEvent& event);

 private:
  // A session of the game with the core options as they stand, or as a state fixed them.
  std::unique_ptr<RetroSession> start(std::optional<SavedGame> saved = std::nullopt);
  // The folder of the records (a folder of the core's own in the front end's save folder), made
  // once; nothing when there is none, said once.
  std::optional<std::filesystem::path> recordsFolder();
  RunInputs inputsFor(const CoreSettings& settings, const SessionSetup& setup);
  std::optional<std::string> variable(std::string_view key) const;
  FrameInput frameInput();
  void hand(const RetroSession& session);

  const Frontend& frontend_;  // set by the front end, also after the core is made
  CoreEntry entry_;
  retro_log_printf_t log_ = nullptr;
  Messages messages_;
  std::optional<std::string> content_;  // the key script loaded as the content
  std::string contentName_;
  std::optional<std::optional<std::filesystem::path>> folder_;
  std::unique_ptr<RetroSession> session_;
  bool shutDownAsked_ = false;
  bool canDupe_ = false;  // the front end shows the last picture again when handed none
  std::mutex keysMutex_;
  std::vector<RetroKeyEvent> keys_;
  std::vector<std::int16_t> stereo_;
};

// The core's frame rate and picture for retro_get_system_av_info.
retro_system_av_info coreAvInfo();
// Asks the front end for what the core needs before a game (no content needed, the options).
void announceCore(retro_environment_t environment);

}  // namespace hoplark
