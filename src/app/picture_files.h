#pragma once
// Picture files: PNG pictures written and read back, and the screen as it stands written to
// files, as the screenshot and as the text dump.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "machine/screen.h"

namespace hoplark {

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row
  bool operator==(const Image&) const = default;
};

// The picture as shown (palette and display start applied), 320x200.
Image shownPicture(const Screen& screen);
// False when the file failed, with the reason in `failure` when one is given.
bool writePng(const std::filesystem::path& path, const Image& image,
              std::string* failure = nullptr);
std::optional<Image> readPng(const std::filesystem::path& path);

// The screenshot and the text dump of the screen as it stands; false when the file failed, with
// the reason in `failure` when one is given. Each replaces its file whole (see FileReplacement):
// what stood there stays until the new file is complete, and stays as it was when writing fails.
bool writeScreenshot(const Screen& screen, const std::filesystem::path& path,
                     std::string* failure = nullptr);
bool writeTextDump(const Screen& screen, const std::filesystem::path& path,
                   std::string* failure = nullptr);

}  // namespace hoplark
