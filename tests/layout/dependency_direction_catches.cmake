# The dependency check itself: run on a small tree that breaks each rule
# once (and keeps to it elsewhere), it must fail and name every offence,
# and nothing else. src/colouring is named nowhere in the check: a game
# folder is guarded by being outside platform/; and <memory> in host.hpp is
# the standard header, not the game folder src/memory beside it.
set(fixture "${CMAKE_CURRENT_LIST_DIR}/../fixtures/dependency_direction/src")
execute_process(
  COMMAND ${CMAKE_COMMAND} -DPLAYROOM_SRC=${fixture}
          -P ${CMAKE_CURRENT_LIST_DIR}/../../cmake/dependency_direction.cmake
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with wrong-way includes:\n${all}")
endif()
set(expected
  "src/platform/engine.hpp:3: includes \"platform/backend/sdl/window.hpp\""
  "src/platform/engine.hpp:5: includes \"shell/links.hpp\""
  "src/platform/engine.hpp:6: includes \"colouring/brush.hpp\" (src/colouring/brush.hpp): the engine layer includes no game code"
  "src/platform/backend/sdl/window.cpp:7: includes \"platform/backend/headless/lines.hpp\" (src/platform/backend/headless/lines.hpp): a front end includes no other front end"
  "src/platform/backend/web/web_main.cpp:1: includes \"app.hpp\""
  "src/platform/backend/web/web_main.cpp:4: includes \"../../../shell/links.hpp\" (src/shell/links.hpp)")
foreach(line IN LISTS expected)
  string(FIND "${all}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not name: ${line}\nit said:\n${all}")
  endif()
endforeach()
list(LENGTH expected count)
if(NOT all MATCHES "${count} include\\(s\\) point the wrong way")
  message(FATAL_ERROR "the check found other than the ${count} offences:\n${all}")
endif()
message(STATUS "the check names all ${count} offences")
