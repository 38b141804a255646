#include "app/messages.h"

#include <iostream>
#include <string>

#include "app/message_text.h"

namespace hoplark {

void lineOnStderr(std::string_view line) {
  std::cerr << line << '\n';
}

// Whatever a message quotes (an option's value, a folder's name, a line of a script), no byte of
// it reaches the terminal raw, however the message was made. Text already shown so passes
// unchanged: shownText leaves its own escapes, printable as they are, alone.
void Messages::say(std::string_view message) const {
  route_("hoplark: " + shownText(message, kLongestMessage));
}

std::function<void(std::string_view)> Messages::channel() const {
  return [sink = *this](std::string_view message) { sink.say(message); };
}

}  // namespace hoplark
