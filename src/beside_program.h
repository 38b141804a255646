#pragma once
// Files the install lays out at fixed places beside the program's own file (the window's module,
// the window's table of compositions), found from that file with its links followed: never from
// a search path, the current folder or the environment, so that nothing from outside can choose
// what the program loads.

#include <filesystem>
#include <string_view>

namespace hoplark {

// The file at `relative` from the program's own folder; empty when the program cannot find its
// own file.
std::filesystem::path besideProgram(std::string_view relative);

}  // namespace hoplark
