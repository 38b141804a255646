#include "platform/sdl/screenshot_file.h"

#include <cerrno>
#include <cstdio>

#include "platform/dumps.h"

namespace hoplark {

namespace {

constexpr int kMostTries = 1000;

std::string stamp(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace

SavedScreenshot saveScreenshot(const Screen& screen, std::time_t when) {
  const std::string base = "hoplark-" + stamp(when);
  SavedScreenshot saved;
  for (int n = 1; n <= kMostTries; ++n) {
    saved.name = base + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
    // Creating the file only if it is not there claims the name, even against another program.
    std::FILE* claim = std::fopen(saved.name.c_str(), "wx");
    if (!claim) {
      if (errno == EEXIST) continue;
      return saved;
    }
    std::fclose(claim);
    saved.ok = writeScreenshot(screen, saved.name);
    if (!saved.ok) std::remove(saved.name.c_str());  // the empty file this run made, and only it
    return saved;
  }
  return saved;
}

}  // namespace hoplark
