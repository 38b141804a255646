cmake_minimum_required(VERSION 3.25)
# Checks the layers at the level of the source: every include under src/ reaches only the folders
# its layer may use, by the table of cmake/layers.cmake. The build enforces the same with include
# roots and linking; this names the line that broke the rule, judges the includes the compiler
# would find anyway (a path relative to the file's own folder), and orders the parts of a layer,
# which share one library.
#   cmake -DSOURCE=<checkout> -P tools/check_layers.cmake

cmake_path(NORMAL_PATH SOURCE)
include(${SOURCE}/cmake/layers.cmake)

# The folders under src/ that hold sources, each with the layer it belongs to and the folders it
# may include besides itself.
set(folders "")
foreach(layer IN LISTS HOPLARK_LAYERS)
  hoplark_layer_reach(${layer} reach)
  set(used "")
  foreach(other IN LISTS reach)
    list(APPEND used ${HOPLARK_LAYER_${other}_FOLDER})
  endforeach()
  set(base ${HOPLARK_LAYER_${layer}_FOLDER})
  if(NOT HOPLARK_LAYER_${layer}_PARTS)
    list(APPEND folders ${base})
    set(layer_of_${base} ${layer})
    set(allowed_${base} ${used})
    continue()
  endif()
  set(before "")
  foreach(part IN LISTS HOPLARK_LAYER_${layer}_PARTS)
    list(APPEND folders ${base}/${part})
    set(layer_of_${base}/${part} ${layer})
    set(allowed_${base}/${part} ${before} ${used})
    list(APPEND before ${base}/${part})
  endforeach()
endforeach()

# The first folders under src/ of the layers' folders: a header under the include roots begins
# with one of them.
set(tops "")
foreach(folder IN LISTS folders)
  string(REGEX REPLACE "/.*$" "" top "${folder}")
  list(APPEND tops ${top})
endforeach()

# Where the compiler finds `header`, spelled in src/`folder`, as a path relative to src/; empty
# for a header outside src/ (the system's, a library's). An absolute path is where it says; a
# quoted one is looked for first beside the including file, and taken from there where it is
# there or where its spelling climbs out of that folder; else it is under the include roots,
# which name the layers' folders (found or not: the compiler would look in that folder's root).
function(resolve folder header quoted out)
  set(beside "${SOURCE}/src/${folder}/${header}")
  set(rooted FALSE)
  if(IS_ABSOLUTE "${header}")
    set(where "${header}")
  elseif(quoted AND (EXISTS "${beside}" OR header MATCHES "^\\.\\.?/"))
    set(where "${beside}")
  else()
    set(where "${SOURCE}/src/${header}")
    set(rooted TRUE)
  endif()
  cmake_path(NORMAL_PATH where)
  file(RELATIVE_PATH path "${SOURCE}/src" "${where}")
  string(REGEX REPLACE "/.*$" "" first "${path}")
  if(path MATCHES "^\\.\\./" OR (rooted AND (first STREQUAL path OR NOT first IN_LIST tops)))
    set(path "")  # not the project's
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

set(faults 0)
macro(fault source message)
  message(SEND_ERROR "src/${source}: ${message}")
  math(EXPR faults "${faults} + 1")
endmacro()

# The directives of a file as the preprocessor sees them: lines joined where a backslash ends
# one, comments gone. A ';' or a bracket would split or join CMake's list items: they become a
# ',' and parentheses, which no include needs.
function(directives file out)
  file(READ "${file}" text)
  string(REPLACE "\\\n" "" text "${text}")
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " text "${text}")
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REGEX MATCHALL "(^|\n)[ \t]*(#|%:)[ \t]*(include|include_next|import)[^\n]*" lines
         "${text}")
  list(TRANSFORM lines STRIP)
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE}/src ${SOURCE}/src/*.cpp ${SOURCE}/src/*.h)
# The folder of the table that `folder` is in: itself, or for the folder of a layer without parts
# one of its own (src/platform/posix is the platform's); empty for none.
function(owning_folder folder out)
  set(f "${folder}")
  while(NOT f STREQUAL "")
    if(f IN_LIST folders)
      set(${out} "${f}" PARENT_SCOPE)
      return()
    endif()
    if(NOT f MATCHES "/")
      break()
    endif()
    string(REGEX REPLACE "/[^/]*$" "" f "${f}")
    if(DEFINED HOPLARK_PARTED_${f})
      break()  # a layer of parts holds sources in its parts alone
    endif()
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

foreach(layer IN LISTS HOPLARK_LAYERS)
  if(HOPLARK_LAYER_${layer}_PARTS)
    set(HOPLARK_PARTED_${HOPLARK_LAYER_${layer}_FOLDER} TRUE)
  endif()
endforeach()

foreach(source IN LISTS sources)
  get_filename_component(folder ${source} DIRECTORY)
  if(folder STREQUAL "")
    continue()  # main.cpp puts the layers together
  endif()
  owning_folder("${folder}" folder)
  if(folder STREQUAL "")
    get_filename_component(folder ${source} DIRECTORY)
    fault(${source} "the folder src/${folder} is in no layer of cmake/layers.cmake")
    continue()
  endif()
  set(layer ${layer_of_${folder}})
  directives(${SOURCE}/src/${source} lines)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^(#|%:)[ \t]*[a-z_]+[ \t]*(\"([^\"]*)\"|<([^>]*)>)")
      fault(${source} "${line}: an include this check cannot read (a macro?)")
      continue()
    endif()
    set(header "${CMAKE_MATCH_3}${CMAKE_MATCH_4}")
    set(quoted FALSE)
    if(CMAKE_MATCH_2 MATCHES "^\"")
      set(quoted TRUE)
    endif()
    resolve(${folder} "${header}" "${quoted}" path)
    if(path STREQUAL "")
      continue()  # not the project's
    endif()
    if(path IN_LIST HOPLARK_LAYER_${layer}_HIDDEN)
      fault(${source} "${line}: src/${folder} may not include src/${path}")
      continue()
    endif()
    get_filename_component(target ${path} DIRECTORY)
    owning_folder("${target}" owner)
    if(NOT owner STREQUAL "")
      set(target ${owner})
    endif()
    if(NOT target IN_LIST folders)
      fault(${source} "${line}: src/${path} is in no layer")
    elseif(NOT target STREQUAL folder AND NOT target IN_LIST allowed_${folder})
      fault(${source} "${line}: src/${folder} may not use src/${target}")
    endif()
  endforeach()
endforeach()
list(LENGTH sources count)
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} includes cross the layers the wrong way")
endif()
message(STATUS "${count} sources keep to their layers")
