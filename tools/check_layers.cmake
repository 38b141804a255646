cmake_minimum_required(VERSION 3.25)
# Checks the layers at the level of the source: each folder includes only the folders it may use.
# The libraries enforce the same at link time; this says which line broke the rule, and it also
# orders the folders inside the game, which share one library.
#   cmake -DSOURCE=<checkout> -P tools/check_layers.cmake

# A folder and the folders it may include, lowest first. A folder may always include itself.
set(allowed_machine "machine")
set(allowed_game/core "machine")
set(allowed_game/effects "game/core;machine")
set(allowed_game/score "game/effects;game/core;machine")
set(allowed_game/play "game/score;game/effects;game/core;machine")
set(allowed_game/flow "game/play;game/score;game/effects;game/core;machine")
set(allowed_app "machine")
set(allowed_hosts/headless "app;machine")
set(allowed_hosts/sdl "app;machine")
set(allowed_hosts/web "app;machine")
# The host's side of the Machine, which no folder of the game may include.
set(host_side machine/machine_port.h machine/host.h)
set(folders machine game/core game/effects game/score game/play game/flow app hosts/headless
            hosts/sdl hosts/web)

set(faults 0)
file(GLOB_RECURSE sources RELATIVE ${SOURCE}/src ${SOURCE}/src/*.cpp ${SOURCE}/src/*.h)
foreach(source IN LISTS sources)
  get_filename_component(folder ${source} DIRECTORY)
  if(folder STREQUAL "")
    continue()  # main.cpp puts the layers together
  endif()
  if(NOT folder IN_LIST folders)
    message(SEND_ERROR "src/${source}: the folder src/${folder} is not one of the known layers")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  file(STRINGS ${SOURCE}/src/${source} includes REGEX "^#include \"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]*)\".*$" "\\1" header "${line}")
    if(folder MATCHES "^game/" AND header IN_LIST host_side)
      message(SEND_ERROR "src/${source}: ${line}: the game sees the Machine, not its host's side")
      math(EXPR faults "${faults} + 1")
    endif()
    string(REGEX REPLACE "^#include \"(.*)/[^/]*\".*$" "\\1" target "${line}")
    if(target STREQUAL line OR target STREQUAL folder OR target IN_LIST allowed_${folder})
      continue()
    endif()
    message(SEND_ERROR "src/${source}: ${line}: src/${folder} may not use src/${target}")
    math(EXPR faults "${faults} + 1")
  endforeach()
endforeach()
list(LENGTH sources count)
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} includes cross the layers the wrong way")
endif()
message(STATUS "${count} sources keep to their layers")
