# The screen font: the 8x8 code page 437 glyphs, converted at build time from the console fonts
# that Debian's console-data package installs.
set(HOPLARK_CONSOLE_FONTS "/usr/share/consolefonts" CACHE PATH "Folder of the PSF console fonts")
# A cross-compiled build cannot run its own converter: it takes the table a native build made.
if(CMAKE_CROSSCOMPILING)
  set(HOPLARK_FONT_SOURCE "" CACHE FILEPATH "The code page 437 glyph table of a native build")
  if(NOT EXISTS "${HOPLARK_FONT_SOURCE}")
    message(FATAL_ERROR "HOPLARK_FONT_SOURCE must name the font table a native build made")
  endif()
  get_filename_component(HOPLARK_FONT_DIR ${HOPLARK_FONT_SOURCE} DIRECTORY)
  return()
endif()
add_executable(hoplark_fontgen tools/fontgen.cpp)
target_link_libraries(hoplark_fontgen PRIVATE ZLIB::ZLIB)
set(HOPLARK_FONT_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated)
set(HOPLARK_FONT_SOURCE ${HOPLARK_FONT_DIR}/font_cp437.cpp)
add_custom_command(
  OUTPUT ${HOPLARK_FONT_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${HOPLARK_FONT_DIR}
  COMMAND hoplark_fontgen ${HOPLARK_CONSOLE_FONTS} ${HOPLARK_FONT_SOURCE}
  DEPENDS hoplark_fontgen
  COMMENT "Converting the 8x8 console fonts into the code page 437 glyph table")
