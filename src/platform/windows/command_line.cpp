#include "platform/command_line.h"

#include <windows.h>  // first: the other system headers build on it

#include <shellapi.h>

#include "platform/windows/wide_text.h"

namespace hoplark {

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return {argv + 1, argv + argc};
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(utf8Text(wide[i]));
  LocalFree(wide);
  return args;
}

}  // namespace hoplark
