// Another program holding a file open as many Windows programs do (an editor, a viewer, a virus
// scanner): sharing nothing, so that nothing else may open, replace or remove it while it is
// held, or sharing reads only, so that it may be read but not replaced. Says "held" once it holds
// the file, and lets go after the seconds given.
//
//   hold_file.exe FILE SECONDS none|read
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 2;
  const DWORD share = argv[3] == std::wstring(L"read") ? FILE_SHARE_READ : 0;
  HANDLE file = CreateFileW(argv[1], GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  std::puts("held");
  std::fflush(stdout);
  Sleep(static_cast<DWORD>(_wtoi(argv[2])) * 1000);
  CloseHandle(file);
  return 0;
}
