/*
 * Ignores the message: on POSIX systems no separate notice is shown.
 */
#include "platform/fatal_notice.h"

namespace hoplark {

void showFatalNotice(const std::string&) {}

}  // namespace hoplark
