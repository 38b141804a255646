/*
 * Shows the text in an error box and returns once the player dismisses it.
 */
#include "platform/fatal_notice.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace hoplark {

void showFatalNotice(const std::string& text) {
  MessageBoxW(nullptr, wideText(text).c_str(), L"Hoplark", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace hoplark
