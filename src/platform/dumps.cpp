/*
 * Gives fixed answers whatever the arguments: an empty picture to show, no picture when one is
 * read, and false for each write.
 */
#include "platform/dumps.h"

// Placeholder: being written.
namespace hoplark {
Image shownPicture(const Screen&) {
  return {};
}
bool writePng(const std::filesystem::path&, const Image&) {
  return false;
}
std::optional<Image> readPng(const std::filesystem::path&) {
  return std::nullopt;
}
bool writeScreenshot(const Screen&, const std::filesystem::path&) {
  return false;
}
bool writeTextDump(const Screen&, const std::filesystem::path&) {
  return false;
}
}  // namespace hoplark
