// Placeholder: being written.
#include "platform/sdl/sdl_host.h"
