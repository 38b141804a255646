# The window host as a module of its own, hoplark-window.so, which the program loads only when a
# window is asked for: a headless run, --help and --version then load no display or sound
# library (SDL alone brings some fifty with it). The program finds the module at one place
# relative to its own file, the place the install puts it ("../lib/games/hoplark" from the
# program's folder), and the build tree is laid out the same way: the program in
# build/<preset>/bin, a link to it at build/<preset>/hoplark, the module in
# build/<preset>/lib/games/hoplark. The module holds the window host's code only; the program
# exports the rest of the layers to it.

include(GNUInstallDirs)
# Where Debian keeps a game's own files that depend on the machine, and no library search
# looks (nor a package's ldconfig call).
set(HOPLARK_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/games/hoplark)
file(RELATIVE_PATH HOPLARK_MODULE_FROM_PROGRAM /${CMAKE_INSTALL_BINDIR} /${HOPLARK_MODULE_DIR})

set_target_properties(hoplark_sdl PROPERTIES POSITION_INDEPENDENT_CODE ON)
add_library(hoplark_window MODULE $<TARGET_OBJECTS:hoplark_sdl>)
target_link_libraries(hoplark_window PRIVATE hoplark_options SDL2::SDL2 X11::X11 PkgConfig::PULSE
                                             ${CMAKE_DL_LIBS})
# Its own symbols are bound as it loads, whatever the program asks of dlopen: a module that does
# not match the program fails to load, with the reason, rather than in the middle of a game.
target_link_options(hoplark_window PRIVATE "LINKER:-z,now")
set_target_properties(hoplark_window PROPERTIES PREFIX "" OUTPUT_NAME hoplark-window
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${HOPLARK_MODULE_DIR})

set_target_properties(hoplark PROPERTIES ENABLE_EXPORTS ON
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_BINDIR})
target_compile_definitions(hoplark PRIVATE HOPLARK_WINDOW_MODULE=1
  HOPLARK_WINDOW_MODULE_PATH="${HOPLARK_MODULE_FROM_PROGRAM}/hoplark-window.so")
target_include_directories(hoplark PRIVATE
                           $<TARGET_PROPERTY:hoplark_sdl,INTERFACE_INCLUDE_DIRECTORIES>)
# Every part of the layers the window host may use is in the program, whether the program
# itself calls it or not.
target_link_options(hoplark PRIVATE "LINKER:--whole-archive" $<TARGET_FILE:hoplark_app>
                    $<TARGET_FILE:hoplark_platform> $<TARGET_FILE:hoplark_machine>
                    "LINKER:--no-whole-archive")
target_link_libraries(hoplark PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(hoplark hoplark_window)
add_custom_command(TARGET hoplark POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E create_symlink ${CMAKE_INSTALL_BINDIR}/hoplark
                           ${CMAKE_BINARY_DIR}/hoplark)
install(TARGETS hoplark_window LIBRARY DESTINATION ${HOPLARK_MODULE_DIR})
