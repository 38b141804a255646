#include "app/messages.h"

#include <iostream>
#include <string>

namespace hoplark {

void lineOnStderr(std::string_view line) {
  std::cerr << line << '\n';
}

void Messages::say(std::string_view message) const {
  route_("hoplark: " + std::string(message));
}

std::function<void(std::string_view)> Messages::channel() const {
  return [sink = *this](std::string_view message) { sink.say(message); };
}

}  // namespace hoplark
