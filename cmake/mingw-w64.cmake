# The 64-bit Windows build, cross-compiled with Debian's MinGW-w64 (the POSIX thread model, for
# std::thread and std::mutex). The libraries it links (SDL2, libpng, zlib) are built from Debian's
# own sources into HOPLARK_WINDOWS_DEPS by scripts/windows.sh, and found there alone.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# The POSIX names of the C library's thread-safe calls (localtime_r), which MinGW-w64 offers.
set(CMAKE_CXX_FLAGS_INIT "-D_POSIX_THREAD_SAFE_FUNCTIONS")
if(NOT HOPLARK_WINDOWS_DEPS)
  set(HOPLARK_WINDOWS_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build/windows/deps)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${HOPLARK_WINDOWS_DEPS})
set(CMAKE_PREFIX_PATH ${HOPLARK_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
