/*
 * Works out the Pictures folder from strings the caller supplies, touching neither the environment
 * nor the disk. The caller gets the file's path from userDirsFile, reads it, and hands the text to
 * picturesFolder, which looks at it only when the environment value is not an absolute path.
 * Either way the result passes through notHome, which refuses the home folder.
 */
#include "app/pictures_folder.h"

#include <string>

namespace hoplark {

namespace {

namespace fs = std::filesystem;

// A null, empty or relative value counts as not set.
bool absolute(const char* value) {
  return value && *value && fs::path(value).is_absolute();
}

// Dropping "\r" too lets a line with a Windows ending still end in its closing quote.
std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A folder that is the home folder itself is none.
std::optional<fs::path> notHome(const fs::path& folder, const char* home) {
  // Compared with a trailing "/" on both, which "$HOME/" has.
  if (absolute(home) &&
      (folder / "").lexically_normal() == (fs::path(home) / "").lexically_normal()) {
    return std::nullopt;
  }
  const fs::path normal = folder.lexically_normal();
  if (!normal.is_absolute()) return std::nullopt;
  return normal;
}

}  // namespace

std::optional<fs::path> picturesInUserDirs(std::string_view text, const char* home) {
  constexpr std::string_view kName = "XDG_PICTURES_DIR=";
  std::optional<fs::path> found;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? "" : text.substr(end + 1);
    if (!line.starts_with(kName)) continue;
    std::string_view value = line.substr(kName.size());
    // The length test keeps a lone quote from passing as both the opening and the closing one.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    // The value is "$HOME/..." or an absolute path; the last line that names it counts.
    if (value.starts_with("$HOME")) {
      if (!absolute(home)) continue;
      // Joined as strings: "/home/u" and "$HOME/Pictures" give "/home/u/Pictures". The path
      // operator "/" would discard the home folder, since the rest begins with a slash.
      found = fs::path(std::string(home) + std::string(value.substr(5)));
    } else if (!value.empty() && value.front() == '/') {
      found = fs::path(value);
    }
  }
  if (!found) return std::nullopt;
  return notHome(*found, home);
}

std::optional<fs::path> userDirsFile(const char* xdgConfigHome, const char* home) {
  if (absolute(xdgConfigHome)) return fs::path(xdgConfigHome) / "user-dirs.dirs";
  if (absolute(home)) return fs::path(home) / ".config" / "user-dirs.dirs";
  return std::nullopt;
}

std::optional<fs::path> picturesFolder(const char* xdgPicturesDir, std::string_view userDirsText,
                                       const char* home) {
  // An absolute value settles it: if it names the home folder the answer is none, and the file's
  // text is not tried.
  if (absolute(xdgPicturesDir)) return notHome(xdgPicturesDir, home);
  return picturesInUserDirs(userDirsText, home);
}

}  // namespace hoplark
