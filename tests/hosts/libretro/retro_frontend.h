#pragma once
// A small libretro front end of the tests' own: it loads a core with dlopen, answers its
// environment calls (a save folder of the test's, the core options as the test sets them, a log
// it keeps), and runs it a frame at a time with the RetroPad and keyboard input the test scripts,
// keeping every picture and sample the core hands out.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hoplark::testing {

// One key event as the front end's keyboard callback carries it. The front end knows the core
// only through libretro.h, as any front end does, so it has this type of its own.
struct FrontendKey {
  bool down = true;
  unsigned keycode = 0;
  std::uint32_t character = 0;
  std::uint16_t modifiers = 0;
};

class RetroFrontend {
 public:
  // Loads the core and calls retro_init; `saves` is the save folder it is given (none for a
  // front end that gives none).
  RetroFrontend(const std::filesystem::path& core, std::optional<std::filesystem::path> saves,
                std::map<std::string, std::string> options = {});
  // retro_unload_game when a game is loaded, retro_deinit, and the library closed.
  ~RetroFrontend();
  RetroFrontend(const RetroFrontend&) = delete;
  RetroFrontend& operator=(const RetroFrontend&) = delete;

  // retro_load_game with no content, or with this text as the content.
  bool load(const std::optional<std::string>& content = std::nullopt);
  void unload();
  void reset();
  // One retro_run, with these keys sent to the keyboard callback before it and this RetroPad
  // state (RETRO_DEVICE_ID_JOYPAD_ bits) during it.
  void run(const std::vector<FrontendKey>& keys = {}, std::uint32_t pad = 0);
  // Runs until the core asks to be shut down, at most `frames` frames; whether it asked.
  bool runToEnd(long frames);

  std::vector<std::uint8_t> serialize();
  bool unserialize(const std::vector<std::uint8_t>& state);
  std::size_t serializeSize() const;

  // The last picture (0x00RRGGBB, 320x200), and how many frames the core has shown.
  const std::vector<std::uint32_t>& picture() const { return picture_; }
  long frames() const { return frames_; }
  // The left channel of every sample so far; whether both channels were always the same.
  const std::vector<std::int16_t>& samples() const { return samples_; }
  bool channelsAlike() const { return channelsAlike_; }
  bool shutDownAsked() const { return shutDown_; }
  const std::vector<std::string>& log() const { return log_; }
  // The option keys and the descriptions of the RetroPad the core declared.
  const std::vector<std::string>& optionKeys() const { return optionKeys_; }
  const std::map<unsigned, std::string>& padNames() const { return padNames_; }
  bool noGameSupported() const { return noGame_; }
  double fps() const { return fps_; }
  unsigned sampleRate() const { return sampleRate_; }

  // The callbacks' side; public for the plain functions the core calls.
  bool environment(unsigned command, void* data);
  void video(const void* data, unsigned width, unsigned height, std::size_t pitch);
  std::size_t audio(const std::int16_t* data, std::size_t frames);
  std::int16_t input(unsigned port, unsigned device, unsigned index, unsigned id) const;
  void say(std::string line) { log_.push_back(std::move(line)); }

 private:
  template <typename F>
  F symbol(const char* name) const;

  void* library_ = nullptr;
  std::optional<std::string> savesText_;
  std::map<std::string, std::string> options_;
  bool loaded_ = false;
  using KeyboardCallback = void (*)(bool, unsigned, std::uint32_t, std::uint16_t);
  KeyboardCallback keyboard_ = nullptr;
  std::uint32_t pad_ = 0;
  std::vector<std::uint32_t> picture_;
  long frames_ = 0;
  std::vector<std::int16_t> samples_;
  bool channelsAlike_ = true;
  bool shutDown_ = false;
  bool noGame_ = false;
  std::vector<std::string> log_;
  std::vector<std::string> optionKeys_;
  std::map<unsigned, std::string> padNames_;
  double fps_ = 0;
  unsigned sampleRate_ = 0;
};

}  // namespace hoplark::testing
