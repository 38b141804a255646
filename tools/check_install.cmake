# Installs the build BUILD into the scratch prefix PREFIX and checks that the program, its menu
# entry, its icons and its manual page land where a Linux desktop looks for them.
#
#   cmake -DBUILD=<build folder> -DPREFIX=<scratch folder> -DBINDIR=bin -DDATADIR=share
#         -DMANDIR=share/man -DDOCDIR=share/doc/hoplark -DSOURCE=<checkout>
#         [-DMODULE=lib/games/hoplark/hoplark-window.so]
#         [-DCOMPOSE=share/games/hoplark/Compose] -P check_install.cmake

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

set(expected
    ${BINDIR}/hoplark
    ${DATADIR}/applications/hoplark.desktop
    ${MANDIR}/man6/hoplark.6.gz
    ${DATADIR}/metainfo/org.hoplark.hoplark.metainfo.xml
    ${DOCDIR}/changelog.gz
    ${DOCDIR}/copyright)
if(MODULE)
  list(APPEND expected ${MODULE})  # the window host, loaded from beside the program
endif()
if(COMPOSE)
  list(APPEND expected ${COMPOSE})  # the window's table of compositions
endif()
foreach(size 32 64 128 256)
  list(APPEND expected ${DATADIR}/icons/hicolor/${size}x${size}/apps/hoplark.png)
endforeach()
foreach(path IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

# The icons are square PNGs of their folder's size: the width and height in the header.
foreach(size 32 64 128 256)
  file(READ "${PREFIX}/${DATADIR}/icons/hicolor/${size}x${size}/apps/hoplark.png"
       header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  string(SUBSTRING "${header}" 32 16 dimensions)
  string(SUBSTRING "${dimensions}" 0 8 widthHex)
  string(SUBSTRING "${dimensions}" 8 8 heightHex)
  math(EXPR width "0x${widthHex}")
  math(EXPR height "0x${heightHex}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
    message(FATAL_ERROR "icon ${size}x${size} is not a ${size}x${size} PNG: ${header}")
  endif()
endforeach()

# The installed program runs.
execute_process(COMMAND "${PREFIX}/${BINDIR}/hoplark" --help
                RESULT_VARIABLE status OUTPUT_VARIABLE usage)
if(NOT status EQUAL 0 OR NOT usage MATCHES "Usage: hoplark")
  message(FATAL_ERROR "the installed program does not run: ${status}")
endif()

# The installed program finds its window module: with no display, the window says so, not that
# the module is missing.
if(MODULE)
  file(MAKE_DIRECTORY "${PREFIX}/home")  # a scratch home: no settings of the player's are read
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                          HOME=${PREFIX}/home XDG_CONFIG_HOME=${PREFIX}/home
                          XDG_DATA_HOME=${PREFIX}/home SDL_VIDEODRIVER=x11
                          "${PREFIX}/${BINDIR}/hoplark" --mute
                  RESULT_VARIABLE status ERROR_VARIABLE said OUTPUT_QUIET)
  if(said MATCHES "module" OR NOT said MATCHES "display")
    message(FATAL_ERROR "the installed program does not load its window module: ${said}")
  endif()
endif()

# The manual page is the one the build wrote: its lists filled in from the program's tables.
file(READ "${BUILD}/hoplark.6" page)
if(page MATCHES "@[A-Z]+@" OR NOT page MATCHES "\\\\-\\\\-version")
  message(FATAL_ERROR "hoplark.6 is not filled in from the tables")
endif()

# The menu entry and the manual page are well formed, where the checkers are installed.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  execute_process(
    COMMAND "${DESKTOP_FILE_VALIDATE}" "${PREFIX}/${DATADIR}/applications/hoplark.desktop"
    RESULT_VARIABLE status OUTPUT_VARIABLE problems ERROR_VARIABLE problems)
  if(NOT status EQUAL 0 OR NOT problems STREQUAL "")
    message(FATAL_ERROR "hoplark.desktop: ${problems}")
  endif()
endif()
find_program(GROFF groff)
if(GROFF)
  execute_process(
    COMMAND "${GROFF}" -man -ww -z "${BUILD}/hoplark.6"
    RESULT_VARIABLE status ERROR_VARIABLE problems)
  if(NOT status EQUAL 0 OR NOT problems STREQUAL "")
    message(FATAL_ERROR "hoplark.6: ${problems}")
  endif()
endif()
# The installed manual page is that page, compressed.
file(READ "${PREFIX}/${MANDIR}/man6/hoplark.6.gz" gzipHeader LIMIT 2 HEX)
if(NOT gzipHeader STREQUAL "1f8b")
  message(FATAL_ERROR "hoplark.6.gz is not compressed: ${gzipHeader}")
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(
    COMMAND "${APPSTREAMCLI}" validate --no-net --explain
            "${PREFIX}/${DATADIR}/metainfo/org.hoplark.hoplark.metainfo.xml"
    RESULT_VARIABLE status OUTPUT_VARIABLE problems ERROR_VARIABLE problems)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "org.hoplark.hoplark.metainfo.xml: ${problems}")
  endif()
endif()
file(REMOVE_RECURSE "${PREFIX}")
