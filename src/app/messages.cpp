#include "app/messages.h"

#include <iostream>

namespace hoplark {

void sayOnStderr(std::string_view message) {
  std::cerr << "hoplark: " << message << '\n';
}

}  // namespace hoplark
