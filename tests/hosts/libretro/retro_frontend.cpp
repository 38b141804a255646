/*
 * Loads a libretro core as a shared library and drives it frame by frame, keeping the picture,
 * samples and requests it sends back. The constructor registers the callbacks, which find their
 * object through the shared pointer current, so methods such as load() and run() set it before
 * they enter the core. A game is loaded first; then each run() delivers the keys, stores the pad
 * and calls retro_run, during which the core calls back into video(), audio() and input(). On
 * destruction the game is unloaded before the core is shut down and its library closed.
 */
#include "hosts/libretro/retro_frontend.h"

#include <dlfcn.h>
#include <libretro.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace hoplark::testing {

namespace {

// The front end whose core is running: the libretro callbacks carry no pointer of their own.
RetroFrontend* current = nullptr;

bool RETRO_CALLCONV environmentCall(unsigned command, void* data) {
  return current->environment(command, data);
}
void RETRO_CALLCONV videoCall(const void* data, unsigned width, unsigned height,
                              std::size_t pitch) {
  current->video(data, width, height, pitch);
}
std::size_t RETRO_CALLCONV audioCall(const std::int16_t* data, std::size_t frames) {
  return current->audio(data, frames);
}
// A single sample pair is passed on as a batch of one frame, so both audio routes end in audio().
void RETRO_CALLCONV audioSampleCall(std::int16_t left, std::int16_t right) {
  const std::int16_t both[] = {left, right};
  current->audio(both, 1);
}
// Nothing is left to poll: run() stores the pad before it enters the core, and it holds for the
// whole frame.
void RETRO_CALLCONV pollCall() {}
std::int16_t RETRO_CALLCONV inputCall(unsigned port, unsigned device, unsigned index, unsigned id) {
  return current->input(port, device, index, id);
}
void RETRO_CALLCONV logCall(enum retro_log_level /*level*/, const char* format, ...) {
  char line[2048];
  va_list args;
  va_start(args, format);
  // A message longer than the buffer is cut at 2047 characters and still ends in a null.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::string text(line);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  current->say(text);
}

}  // namespace

// The cast cannot check F against the function found, so the type named at each call must match
// the declaration in libretro.h. A missing name throws instead of giving a null pointer to call.
template <typename F>
F RetroFrontend::symbol(const char* name) const {
  void* found = dlsym(library_, name);
  if (!found) throw std::runtime_error(std::string("the core has no ") + name);
  return reinterpret_cast<F>(found);
}

RetroFrontend::RetroFrontend(const std::filesystem::path& core,
                             std::optional<std::filesystem::path> saves,
                             std::map<std::string, std::string> options)
    : options_(std::move(options)) {
  // Kept as a member because environment() hands the core a pointer into this text.
  if (saves) savesText_ = saves->string();
  library_ = dlopen(core.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library_) throw std::runtime_error(std::string("dlopen: ") + dlerror());
  // Set before the first registration, since a core may call the environment callback from within
  // retro_set_environment.
  current = this;
  symbol<void (*)(retro_environment_t)>("retro_set_environment")(environmentCall);
  symbol<void (*)(retro_video_refresh_t)>("retro_set_video_refresh")(videoCall);
  symbol<void (*)(retro_audio_sample_t)>("retro_set_audio_sample")(audioSampleCall);
  symbol<void (*)(retro_audio_sample_batch_t)>("retro_set_audio_sample_batch")(audioCall);
  symbol<void (*)(retro_input_poll_t)>("retro_set_input_poll")(pollCall);
  symbol<void (*)(retro_input_state_t)>("retro_set_input_state")(inputCall);
  symbol<void (*)()>("retro_init")();
  retro_system_av_info av{};
  symbol<void (*)(retro_system_av_info*)>("retro_get_system_av_info")(&av);
  fps_ = av.timing.fps;
  sampleRate_ = static_cast<unsigned>(av.timing.sample_rate);
}

RetroFrontend::~RetroFrontend() {
  current = this;
  unload();
  symbol<void (*)()>("retro_deinit")();
  // Closed last, because the calls before it look up their functions in this library.
  dlclose(library_);
  current = nullptr;
}

// Without content the core gets a null pointer, a start with no game, while an empty string still
// passes a game of size 0. The bytes are lent from the caller's string, not copied here.
bool RetroFrontend::load(const std::optional<std::string>& content) {
  current = this;
  retro_game_info info{};
  info.path = "test.keys";
  if (content) {
    info.data = content->data();
    info.size = content->size();
  }
  loaded_ = symbol<bool (*)(const retro_game_info*)>("retro_load_game")(content ? &info : nullptr);
  return loaded_;
}

void RetroFrontend::unload() {
  if (!loaded_) return;
  symbol<void (*)()>("retro_unload_game")();
  loaded_ = false;
  // With the callback gone, run() drops keys until the core registers one again.
  keyboard_ = nullptr;
}

void RetroFrontend::reset() {
  current = this;
  symbol<void (*)()>("retro_reset")();
}

void RetroFrontend::run(const std::vector<FrontendKey>& keys, std::uint32_t pad) {
  current = this;
  // Keys are single presses and releases handed over before the frame, whereas the pad is a state
  // the core asks for during it.
  for (const FrontendKey& key : keys) {
    if (keyboard_) keyboard_(key.down, key.keycode, key.character, key.modifiers);
  }
  pad_ = pad;
  symbol<void (*)()>("retro_run")();
}

bool RetroFrontend::runToEnd(long frames) {
  // The request to shut down is checked before each frame, so once it has been made no further
  // frame runs. The result tells whether the core asked, not whether the frames were used up.
  for (long i = 0; i < frames && !shutDown_; ++i) run();
  return shutDown_;
}

std::size_t RetroFrontend::serializeSize() const {
  return symbol<std::size_t (*)()>("retro_serialize_size")();
}

std::vector<std::uint8_t> RetroFrontend::serialize() {
  current = this;
  // The core is asked for the size at each save, and a refused save gives an empty vector.
  std::vector<std::uint8_t> state(serializeSize());
  if (!symbol<bool (*)(void*, std::size_t)>("retro_serialize")(state.data(), state.size())) {
    return {};
  }
  return state;
}

bool RetroFrontend::unserialize(const std::vector<std::uint8_t>& state) {
  current = this;
  return symbol<bool (*)(const void*, std::size_t)>("retro_unserialize")(state.data(),
                                                                         state.size());
}

bool RetroFrontend::environment(unsigned command, void* data) {
  switch (command) {
    case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
      noGame_ = *static_cast<const bool*>(data);
      return true;
    case RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION:
      *static_cast<unsigned*>(data) = 2;
      return true;
    case RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2: {
      const auto* options = static_cast<const retro_core_options_v2*>(data);
      optionKeys_.clear();
      // The list ends at the entry with a null key. Only keys are noted, so a default value does
      // not reach options_.
      for (const retro_core_option_v2_definition* d = options->definitions; d->key; ++d) {
        optionKeys_.emplace_back(d->key);
      }
      return true;
    }
    case RETRO_ENVIRONMENT_GET_VARIABLE: {
      auto* variable = static_cast<retro_variable*>(data);
      const auto found = options_.find(variable->key);
      // An option the test did not set answers null and false. Otherwise the pointer leads into
      // options_, whose entry must stay unchanged while the core uses it.
      variable->value = found == options_.end() ? nullptr : found->second.c_str();
      return found != options_.end();
    }
    case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY:
      *static_cast<const char**>(data) = savesText_ ? savesText_->c_str() : nullptr;
      return savesText_.has_value();
    case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
      static_cast<retro_log_callback*>(data)->log = logCall;
      return true;
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
      // Other formats are refused because video() copies four bytes for each pixel.
      return *static_cast<const retro_pixel_format*>(data) == RETRO_PIXEL_FORMAT_XRGB8888;
    case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
      padNames_.clear();
      for (const auto* d = static_cast<const retro_input_descriptor*>(data); d->description; ++d) {
        if (d->device == RETRO_DEVICE_JOYPAD) padNames_[d->id] = d->description;
      }
      return true;
    case RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK:
      keyboard_ = static_cast<const retro_keyboard_callback*>(data)->callback;
      return true;
    // Lets the core send a null picture for an unchanged frame, which video() counts while keeping
    // the picture it has.
    case RETRO_ENVIRONMENT_GET_CAN_DUPE:
      *static_cast<bool*>(data) = true;
      return true;
    case RETRO_ENVIRONMENT_SHUTDOWN:
      shutDown_ = true;
      return true;
    default:
      return false;
  }
}

void RetroFrontend::video(const void* data, unsigned width, unsigned height, std::size_t pitch) {
  ++frames_;
  if (!data) return;  // the frame before, shown again
  picture_.resize(std::size_t{width} * height);
  // The pitch is in bytes and may exceed the pixels of a row. With a width of 320 and a pitch of
  // 1536, row 1 starts at byte 1536 of the source but at pixel 320 of picture_.
  for (unsigned row = 0; row < height; ++row) {
    std::memcpy(picture_.data() + std::size_t{row} * width,
                static_cast<const std::uint8_t*>(data) + row * pitch, width * 4);
  }
}

std::size_t RetroFrontend::audio(const std::int16_t* data, std::size_t frames) {
  for (std::size_t i = 0; i < frames; ++i) {
    // Left and right alternate, so frame 3 is data[6] and data[7]. Only the left is kept, and one
    // differing pair leaves channelsAlike_ false for good.
    samples_.push_back(data[2 * i]);
    channelsAlike_ = channelsAlike_ && data[2 * i] == data[2 * i + 1];
  }
  return frames;
}

std::int16_t RetroFrontend::input(unsigned port, unsigned device, unsigned /*index*/,
                                  unsigned id) const {
  if (port != 0 || device != RETRO_DEVICE_JOYPAD) return 0;
  // The shift comes before the mask, so a pad of binary 1000 gives 1 for id 3 and 0 for the ids
  // below it.
  return static_cast<std::int16_t>(pad_ >> id & 1u);
}

}  // namespace hoplark::testing
