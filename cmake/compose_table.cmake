# The window's table of compositions (src/hosts/sdl/compose_table.h says why): the lines of the
# system's X Compose table for UTF-8 that make a character of code page 437, written at build time
# to <datadir>/games/hoplark/Compose, where the program finds it relative to its own file as it
# finds its window module. A system without the X table builds none, and the window then leaves
# the input method to the locale's own.

include(GNUInstallDirs)
set(HOPLARK_X_COMPOSE_TABLE "/usr/share/X11/locale/en_US.UTF-8/Compose" CACHE FILEPATH
    "The X library's table of compositions for UTF-8 locales")
set(HOPLARK_DATA_DIR ${CMAKE_INSTALL_DATADIR}/games/hoplark)
file(RELATIVE_PATH HOPLARK_DATA_FROM_PROGRAM /${CMAKE_INSTALL_BINDIR} /${HOPLARK_DATA_DIR})

if(EXISTS "${HOPLARK_X_COMPOSE_TABLE}")
  add_executable(hoplark_composegen tools/composegen.cpp tools/compose_subset.cpp)
  target_include_directories(hoplark_composegen PRIVATE src ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(hoplark_composegen PRIVATE hoplark_options)
  set(HOPLARK_COMPOSE ${CMAKE_BINARY_DIR}/${HOPLARK_DATA_DIR}/Compose)
  add_custom_command(
    OUTPUT ${HOPLARK_COMPOSE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/${HOPLARK_DATA_DIR}
    COMMAND hoplark_composegen ${HOPLARK_X_COMPOSE_TABLE} ${HOPLARK_COMPOSE}
    DEPENDS hoplark_composegen ${HOPLARK_X_COMPOSE_TABLE}
    COMMENT "Writing the window's table of compositions")
  add_custom_target(hoplark_compose ALL DEPENDS ${HOPLARK_COMPOSE})
  install(FILES ${HOPLARK_COMPOSE} DESTINATION ${HOPLARK_DATA_DIR})
endif()
