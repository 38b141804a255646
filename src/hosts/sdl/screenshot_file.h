#pragma once
// The screenshot the player takes with F12: the picture as shown, 320x200, saved in the given
// folder (the current one, or the records' folder with --user-data) under a name of its own,
// hoplark-YYYYMMDD-HHMMSS.png by the local time, with -2, -3 ... added when that name is taken, so
// that no file is ever overwritten.

#include <ctime>
#include <filesystem>
#include <string>

#include "machine/screen.h"

namespace hoplark {

struct SavedScreenshot {
  std::string name;  // the file written, or the one that could not be, without its folder
  bool ok = false;
};

SavedScreenshot saveScreenshot(const Screen& screen, std::time_t when,
                               const std::filesystem::path& folder = ".");

}  // namespace hoplark
