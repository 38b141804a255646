#pragma once
// The program's arguments as UTF-8 text, whatever the system hands main: on Windows they are
// read from the wide command line, so that names in any script arrive whole.
//
// This header is the same on every system; the code behind it is the system's (posix/, windows/).

#include <string>
#include <vector>

namespace hoplark {

// The arguments after the program's name.
std::vector<std::string> commandLineArguments(int argc, char** argv);

}  // namespace hoplark
