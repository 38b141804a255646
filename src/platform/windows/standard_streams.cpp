#include "platform/standard_streams.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace hoplark {

namespace {

bool isOpen(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// Points one of the C library's streams at `device` (the console, or the null device).
void reopen(std::FILE* stream, const char* device, bool input) {
  std::FILE* ignored = nullptr;
  freopen_s(&ignored, device, input ? "r" : "w", stream);
}

}  // namespace

// The program is a window program, which the system starts without a console: started from a
// console, it writes its messages there (the console it was started from, when its standard
// streams were not given to it otherwise); started from Explorer it has none, and each stream
// without a handle is the null device, so that nothing written to it can reach a file.
ClosedStreams openClosedStandardStreams() {
  ClosedStreams closed;
  const DWORD handles[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  bool* const flags[] = {&closed.input, &closed.output, &closed.error};
  std::FILE* const streams[] = {stdin, stdout, stderr};
  bool anyClosed = false;
  for (const DWORD handle : handles) anyClosed = anyClosed || !isOpen(handle);
  const bool console = anyClosed && AttachConsole(ATTACH_PARENT_PROCESS);
  for (int i = 0; i < 3; ++i) {
    if (isOpen(handles[i]) && _fileno(streams[i]) >= 0) continue;
    const bool input = i == 0;
    if (console) {
      reopen(streams[i], input ? "CONIN$" : "CONOUT$", input);
    } else {
      *flags[i] = true;
      reopen(streams[i], "NUL", input);
    }
  }
  return closed;
}

}  // namespace hoplark
