#include "hosts/sdl/screenshot_file.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "app/picture_files.h"
#include "platform/open_file.h"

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

SavedScreenshot saveScreenshot(const Screen& screen, std::time_t when,
                               const std::filesystem::path& folder) {
  const std::string base = "hoplark-" + stamp(when);
  SavedScreenshot saved;
  for (int n = 1; n <= kMostTries; ++n) {
    saved.name = base + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
    // Creating the file only if it is not there claims the name, even against another program.
    const std::filesystem::path path = folder / saved.name;
    std::FILE* claim = openFile(path, "wx");
    if (!claim) {
      if (errno == EEXIST) continue;
      return saved;
    }
    std::fclose(claim);
    saved.ok = writeScreenshot(screen, path);
    std::error_code ignored;
    if (!saved.ok) std::filesystem::remove(path, ignored);  // the empty file this run made
    return saved;
  }
  return saved;
}

}  // namespace hoplark
