# The layers of the program, lowest first, one row each. The build reads this table to make a
# library hoplark_NAME of each, with an include root of its own and linked against only what it
# may use (CMakeLists.txt); the include check reads it to judge every include under src/
# (tools/check_layers.cmake). Adding a layer is one row here (and its folder in the browser
# build's list of sources, web/CMakeLists.txt, when the page uses it).
#
#   hoplark_layer(NAME FOLDER [USES layer...] [PARTS folder...]
#                 [HIDDEN header...] [NATIVE source...] [POSIX source...] [WHEN option])
#
# FOLDER is under src/. A layer may use the layers it USES and what those may use, since their
# headers include the headers of theirs. PARTS are subfolders of one library, lowest
# first, each of which may include only itself and the parts before it. HIDDEN are headers of the
# layers it uses that it may not include all the same. NATIVE names the only sources of the folder
# that this build compiles (the others need the browser's toolchain, web/CMakeLists.txt). WHEN
# names the option without which the library is not built. A system's own code is in a subfolder
# named for it, posix/ or windows/, compiled only on that system; POSIX names sources of the
# folder itself that only POSIX systems compile, whose Windows counterparts are in its windows/.
include_guard(GLOBAL)

macro(hoplark_layer name folder)
  cmake_parse_arguments(_row "" "WHEN" "USES;PARTS;HIDDEN;NATIVE;POSIX" ${ARGN})
  list(APPEND HOPLARK_LAYERS ${name})
  set(HOPLARK_LAYER_${name}_FOLDER ${folder})
  list(APPEND HOPLARK_LAYER_${name}_USES ${_row_USES})
  foreach(_field PARTS HIDDEN NATIVE POSIX WHEN)
    set(HOPLARK_LAYER_${name}_${_field} ${_row_${_field}})
  endforeach()
endmacro()

#             name     folder          what it may use
hoplark_layer(machine  machine)
hoplark_layer(game     game            USES machine  PARTS core effects score play flow
                                       HIDDEN machine/machine_port.h machine/host.h)
hoplark_layer(platform platform        USES machine)
hoplark_layer(app      app             USES platform machine)
hoplark_layer(headless hosts/headless  USES app machine)
hoplark_layer(sdl      hosts/sdl       USES app machine  WHEN HOPLARK_SDL
                                       POSIX x11_window.cpp x11_atoms.cpp session_bus.cpp
                                             hang_up.cpp compose_table.cpp pulse_sound.cpp)
hoplark_layer(web      hosts/web       USES app machine  NATIVE web_keys.cpp web_gamepads.cpp)
hoplark_layer(libretro hosts/libretro  USES app machine  WHEN HOPLARK_LIBRETRO)

# Every layer that `name` may use, directly or through another: into `out`. A layer that would
# use itself through others is an error, since no library could be linked first.
function(hoplark_layer_reach name out)
  set(reach "")
  set(queue ${HOPLARK_LAYER_${name}_USES})
  while(queue)
    list(POP_FRONT queue layer)
    if(layer STREQUAL name)
      message(FATAL_ERROR "cmake/layers.cmake: the layer ${name} would use itself")
    endif()
    if(NOT layer IN_LIST HOPLARK_LAYERS)
      message(FATAL_ERROR "cmake/layers.cmake: ${name} uses ${layer}, which has no row")
    endif()
    if(NOT layer IN_LIST reach)
      list(APPEND reach ${layer})
      list(APPEND queue ${HOPLARK_LAYER_${layer}_USES})
    endif()
  endwhile()
  set(${out} ${reach} PARENT_SCOPE)
endfunction()
