cmake_minimum_required(VERSION 3.25)
# Shows that the build itself refuses a use across the layers the wrong way: in a scratch copy of
# the checkout, src/game/play/moves.cpp is given first an include of src/app's header and a call
# into it, which must fail to compile, then the call alone with its own declaration, which must
# fail to link. Only what these need is built: the game and the Machine, unoptimised.
#   cmake -DSOURCE=<checkout> -DSCRATCH=<folder> -DGENERATOR=<generator> -DCXX=<compiler>
#         -P tools/check_wrong_way_fails.cmake

file(REMOVE_RECURSE ${SCRATCH})
set(tree ${SCRATCH}/tree)
set(build ${SCRATCH}/build)
file(MAKE_DIRECTORY ${tree})
file(COPY ${SOURCE}/CMakeLists.txt ${SOURCE}/cmake ${SOURCE}/src ${SOURCE}/tools ${SOURCE}/tests
     DESTINATION ${tree})

set(moves ${tree}/src/game/play/moves.cpp)
file(READ ${moves} original)
set(call "namespace hoplark {\nstd::string plantedCall() { return shownText(\"planted\", 7); }\n}\n")

# Builds `target` in the scratch tree; it must fail, saying something that matches `expected`.
function(must_fail what target expected)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target ${target} --parallel 4
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(status EQUAL 0)
    message(FATAL_ERROR "${what} was built:\n${out}")
  endif()
  string(REGEX MATCHALL "[^\n]*(${expected})[^\n]*" said "${out}")
  if(NOT said)
    message(FATAL_ERROR "${what} failed, but not for the planted fault:\n${out}")
  endif()
  list(JOIN said "\n  " said)
  message(STATUS "${what} fails:\n  ${said}")
endfunction()

file(WRITE ${moves} "#include <app/message_text.h>\n${original}${call}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${tree} -B ${build} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
          -DCMAKE_BUILD_TYPE= -DHOPLARK_SDL=OFF -DHOPLARK_BENCH=OFF -DHOPLARK_TESTS=ON
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the scratch copy does not configure:\n${out}")
endif()
must_fail("The game including src/app" hoplark_game "app/message_text\\.h")

file(WRITE ${moves} "#include <cstddef>\n#include <string>\n#include <string_view>\n${original}"
                    "namespace hoplark {\n"
                    "std::string shownText(std::string_view text, std::size_t longest);\n}\n"
                    "${call}")
must_fail("The game calling into src/app" hoplark_link_game "undefined.*shownText")
file(REMOVE_RECURSE ${SCRATCH})
