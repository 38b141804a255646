/*
 * Finds the running executable through the /proc/self/exe link and resolves `relative` against its
 * folder, folding `..` by text alone.
 */
#include "beside_program.h"

#include <system_error>

namespace hoplark {

std::filesystem::path besideProgram(std::string_view relative) {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || program.empty()) return {};
  return (program.parent_path() / relative).lexically_normal();
}

}  // namespace hoplark
