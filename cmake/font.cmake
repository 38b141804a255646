# The screen font: the 8x8 code page 437 glyphs, converted at build time from the console fonts
# that Debian's console-data package installs.
set(HOPLARK_CONSOLE_FONTS "/usr/share/consolefonts" CACHE PATH "Folder of the PSF console fonts")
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
