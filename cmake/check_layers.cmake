# Fails when a source folder includes a folder above it. The layers, lowest first;
# a folder may include itself and any folder before it in this list:
#   rules  platform  shared  assets  services  effects  frontend  game  scenes  app  server
# The rules (board, modes, solver) use the standard library alone: they include
# nothing of the project but themselves. Within platform, only backend/ may include backend/ (the engine layer never knows
# which back end runs it), and core/ and time/ (objects, behaviours, handles, the clock, routines, the scheduler) are
# the bottom of the engine: they include only each other, never the engine (platform/engine.h) that is built on them.
# Run as: cmake -DSOURCE_DIR=<src> -P check_layers.cmake
set(LAYERS rules platform shared assets services effects frontend game scenes app server)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers: SOURCE_DIR is not set")
endif()

set(problems "")
list(LENGTH LAYERS layer_count)
math(EXPR last "${layer_count} - 1")
foreach(i RANGE ${last})
  list(GET LAYERS ${i} folder)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" target "${line}")
      string(REGEX MATCH "^[^/]+" top "${target}")
      list(FIND LAYERS "${top}" j)
      if(j GREATER i)
        string(APPEND problems "  ${shown} includes ${target} (${top} sits above ${folder})\n")
      endif()
      if(folder STREQUAL "rules" AND NOT top STREQUAL "rules")
        string(APPEND problems "  ${shown} includes ${target} (the rules include only the rules)\n")
      endif()
      if(folder STREQUAL "platform" AND target MATCHES "^platform/backend/" AND NOT shown MATCHES "^platform/backend/")
        string(APPEND problems "  ${shown} includes ${target} (only back ends know a back end)\n")
      endif()
      if(shown MATCHES "^platform/(core|time)/" AND top STREQUAL "platform"
         AND NOT target MATCHES "^platform/(core|time)/")
        string(APPEND problems "  ${shown} includes ${target} (core/ and time/ sit below the rest of the engine)\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "Includes that point upwards:\n${problems}")
endif()
