#pragma once
// A file name the program holds as text (an option, a key script's line), which is UTF-8, made
// into a path. The standard library reads a plain string in the system's narrow encoding, which
// on Windows is not UTF-8; read as UTF-8 text, a name in any script names the same file on every
// system. On POSIX systems the bytes pass unchanged.

#include <filesystem>
#include <string>
#include <string_view>

namespace hoplark {

inline std::filesystem::path utf8Path(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace hoplark
