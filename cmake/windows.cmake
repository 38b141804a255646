# The Windows program, cross-compiled (cmake/mingw-w64.cmake, the preset `windows`): hoplark.exe
# with the window host linked in, a window program (no console of its own), its icon, version
# and manifest in its resources. Everything it needs is linked into it (SDL2, libpng, zlib, the
# C++ and thread runtimes), so that it is one file that runs from any folder and no library
# beside it can be missing or put there by someone else.
find_package(SDL2 REQUIRED CONFIG)

target_link_libraries(hoplark_sdl PRIVATE SDL2::SDL2-static)
# The known-folder call (user_folders.cpp) and the random names of new files (file_replacement.cpp).
target_link_libraries(hoplark_platform PRIVATE shell32 ole32 bcrypt)

set(HOPLARK_WINDOWS_ICON "" CACHE FILEPATH "The program's icon (.ico), drawn by the native icongen")
if(NOT EXISTS "${HOPLARK_WINDOWS_ICON}")
  message(FATAL_ERROR "HOPLARK_WINDOWS_ICON must name the icon that scripts/windows.sh makes")
endif()
set(HOPLARK_RESOURCE_DIR ${CMAKE_CURRENT_BINARY_DIR}/resources)
string(REPLACE "." "," HOPLARK_VERSION_COMMAS "${PROJECT_VERSION}")
configure_file(data/windows/hoplark.manifest.in ${HOPLARK_RESOURCE_DIR}/hoplark.manifest @ONLY)
configure_file(data/windows/hoplark.rc.in ${HOPLARK_RESOURCE_DIR}/hoplark.rc @ONLY)

add_executable(hoplark WIN32 src/main.cpp src/window_module.cpp src/icon_picture.cpp
                             ${HOPLARK_RESOURCE_DIR}/hoplark.rc)
target_link_libraries(hoplark PRIVATE hoplark_game hoplark_headless hoplark_sdl hoplark_app
                                      hoplark_platform hoplark_machine)
# No module to load: the window host is in the program (window_module.cpp opens it directly).
target_compile_definitions(hoplark PRIVATE HOPLARK_WINDOW_MODULE=0)
target_link_options(hoplark PRIVATE -static -static-libgcc -static-libstdc++)
