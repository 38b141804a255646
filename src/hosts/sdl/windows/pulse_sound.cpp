// Windows has no PulseAudio server: its sound goes through SDL's own drivers.
#include "hosts/sdl/pulse_sound.h"

namespace hoplark {

std::unique_ptr<PulseSound> openPulseSound(std::string& whyNot) {
  whyNot = "no PulseAudio server on Windows";
  return nullptr;
}

}  // namespace hoplark
