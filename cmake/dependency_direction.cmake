# Which way the includes under src/ may point.
#
#   src/platform/ (outside backend/)  the engine layer and the seam: includes
#                                     no front end and no game code.
#   src/platform/backend/NAME/        a front end (headless, sdl, web, ...):
#                                     includes the engine layer and its own
#                                     folder, never another front end and
#                                     never the game.
#   everything else under src/        the game, by rule: every folder but
#                                     platform/ (shell, puzzle, memory, ads,
#                                     and any new one) and the files beside
#                                     them (app.hpp, classes.hpp, main.cpp).
#
# A program that puts a front end and the game together (src/main.cpp for
# the desktop) lives outside platform/, beside app.hpp.
#
# Included from CMakeLists.txt it checks at configure time; run as a script
# (cmake -DPLAYROOM_SRC=DIR -P dependency_direction.cmake) it checks DIR and
# exits non-zero on any offence. Every offence is printed as
# FILE:LINE: includes "X" with the rule it breaks.

function(playroom_dependency_offences src_dir out_var)
  get_filename_component(src_dir "${src_dir}" ABSOLUTE)
  file(GLOB_RECURSE files LIST_DIRECTORIES false
       "${src_dir}/platform/*.cpp" "${src_dir}/platform/*.hpp" "${src_dir}/platform/*.h"
       "${src_dir}/platform/*.cc" "${src_dir}/platform/*.inl")
  list(SORT files)
  set(offences "")
  foreach(file IN LISTS files)
    file(RELATIVE_PATH rel "${src_dir}" "${file}")
    set(front_end "")
    if(rel MATCHES "^platform/backend/([^/]+)/")
      set(front_end "${CMAKE_MATCH_1}")
      set(layer "front end")
    else()
      set(layer "engine layer")
    endif()
    get_filename_component(dir "${file}" DIRECTORY)
    file(STRINGS "${file}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
        continue()
      endif()
      set(quote "${CMAKE_MATCH_1}")
      set(name "${CMAKE_MATCH_2}")
      # Where the compiler finds it: beside the file (quoted includes
      # only), else from src/. Anything else is a system header.
      set(target "")
      # (A folder is not a header: <memory> is not src/memory.)
      if(quote STREQUAL "\"" AND EXISTS "${dir}/${name}" AND NOT IS_DIRECTORY "${dir}/${name}")
        get_filename_component(target "${dir}/${name}" ABSOLUTE)
      elseif(EXISTS "${src_dir}/${name}" AND NOT IS_DIRECTORY "${src_dir}/${name}")
        get_filename_component(target "${src_dir}/${name}" ABSOLUTE)
      endif()
      if(target STREQUAL "")
        continue()
      endif()
      file(RELATIVE_PATH to "${src_dir}" "${target}")
      set(rule "")
      if(NOT to MATCHES "^platform/")
        set(rule "the ${layer} includes no game code (anything under src/ outside platform/)")
      elseif(layer STREQUAL "engine layer" AND to MATCHES "^platform/backend/")
        set(rule "the engine layer includes no front end")
      elseif(to MATCHES "^platform/backend/([^/]+)/" AND NOT CMAKE_MATCH_1 STREQUAL front_end)
        set(rule "a front end includes no other front end (${front_end} includes ${CMAKE_MATCH_1})")
      endif()
      if(NOT rule STREQUAL "")
        list(APPEND offences "src/${rel}:${number}: includes \"${name}\" (src/${to}): ${rule}")
      endif()
    endforeach()
  endforeach()
  set(${out_var} "${offences}" PARENT_SCOPE)
endfunction()

function(playroom_check_dependency_direction src_dir)
  playroom_dependency_offences("${src_dir}" offences)
  if(offences)
    list(LENGTH offences count)
    list(JOIN offences "\n  " text)
    message(FATAL_ERROR "dependency_direction: ${count} include(s) point the wrong way:\n  ${text}\n")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT DEFINED PLAYROOM_SRC)
    message(FATAL_ERROR "dependency_direction: give -DPLAYROOM_SRC=DIR")
  endif()
  if(NOT IS_DIRECTORY "${PLAYROOM_SRC}/platform")
    message(FATAL_ERROR "dependency_direction: no platform/ folder under '${PLAYROOM_SRC}'")
  endif()
  playroom_check_dependency_direction("${PLAYROOM_SRC}")
  message(STATUS "dependency_direction: every include under ${PLAYROOM_SRC} points down")
endif()
