#include "platform/music_macro.h"

// Placeholder: being written.
namespace hoplark {
std::vector<SoundEntry> parseMusic(std::string_view, MusicState&) {
  return {};
}
float noteFrequency(int) {
  return 440;
}
}  // namespace hoplark
