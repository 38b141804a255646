// Windows has no hang-up signal: closing the console the game was started from is the console's
// own event, which the program's cleanup (platform/temporary_cleanup.h) makes into SIGINT, and
// SDL ends the game cleanly on that.
#include "hosts/sdl/hang_up.h"

namespace hoplark {

HangUpEndsTheRun::HangUpEndsTheRun() = default;
HangUpEndsTheRun::~HangUpEndsTheRun() = default;

}  // namespace hoplark
