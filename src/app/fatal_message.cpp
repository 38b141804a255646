/*
 * Clears the bottom eight pixel rows, then prints the message there, cut to one character less
 * than a row.
 */
#include "app/fatal_message.h"

namespace hoplark {

void drawFatalMessage(Screen& screen, std::string_view message) {
  screen.fillBox(0, Screen::kHeight - 8, Screen::kWidth - 1, Screen::kHeight - 1, 0);
  screen.setTextColour(15);
  screen.setCursor(Screen::kRows, 1);
  screen.printText(message.substr(0, Screen::kColumns - 1), false);
}

}  // namespace hoplark
