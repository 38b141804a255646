# The libretro core: hoplark_libretro.so, which a libretro front end loads, and its .info, which
# tells the front end what the core is before it loads it. The host's translation is the layer
# hoplark_libretro (src/hosts/libretro); src/libretro_core.cpp puts the layers together as
# src/main.cpp does for the program.
find_path(HOPLARK_LIBRETRO_INCLUDE libretro.h PATH_SUFFIXES libretro-common
          DOC "The folder of libretro.h (Debian's retroarch-dev)")
if(NOT HOPLARK_LIBRETRO_INCLUDE)
  message(FATAL_ERROR "libretro.h was not found: install Debian's retroarch-dev "
                      "(scripts/setup.sh --libretro), or configure with -DHOPLARK_LIBRETRO=OFF")
endif()
target_include_directories(hoplark_libretro SYSTEM PUBLIC ${HOPLARK_LIBRETRO_INCLUDE})

add_library(hoplark_libretro_core MODULE src/libretro_core.cpp)
target_link_libraries(hoplark_libretro_core PRIVATE hoplark_libretro hoplark_game hoplark_app
                                                    hoplark_platform hoplark_machine)
# Only the retro_* calls leave the core: the game's and the C++ library's symbols stay inside, so
# that two cores in one front end never answer each other's calls.
set_target_properties(hoplark_libretro_core PROPERTIES
  OUTPUT_NAME hoplark_libretro PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
  LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/hosts/libretro/exports.map)
target_link_options(hoplark_libretro_core PRIVATE
  -Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/src/hosts/libretro/exports.map
  -Wl,--exclude-libs,ALL -Wl,--no-undefined)
configure_file(data/hoplark_libretro.info.in ${CMAKE_BINARY_DIR}/hoplark_libretro.info @ONLY)
target_compile_definitions(hoplark_libretro_core PRIVATE HOPLARK_VERSION="${PROJECT_VERSION}")
