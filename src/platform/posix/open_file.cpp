/*
 * Hands the path to fopen as it is; a failure gives null.
 */
#include "platform/open_file.h"

namespace hoplark {

std::FILE* openFile(const std::filesystem::path& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

}  // namespace hoplark
