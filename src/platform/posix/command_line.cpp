/*
 * Copies the arguments after the program name; argc must be at least 1.
 */
#include "platform/command_line.h"

namespace hoplark {

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  return {argv + 1, argv + argc};
}

}  // namespace hoplark
