cmake_minimum_required(VERSION 3.25)
# Runs kestro-host validate under Wine on a virtual display of its own, in
# a prefix of its own, and checks its exit code and its lines: some line
# must match each LINES regex, none any ABSENT one.
string(REPLACE "|" ";" args "${ARGS}")
set(ENV{KESTRO_WINEPREFIX} ${PREFIX})
set(ENV{KESTRO_WINE_TIMEOUT} 280)
# The prefix's server keeps the display it started with: let a server left
# by an earlier run end before this one brings its own display.
execute_process(COMMAND ${WINE_RUN} --wait)
execute_process(
  COMMAND xvfb-run -a -s "-screen 0 1024x768x24" ${WINE_RUN} ${HOST} validate ${MODULE} ${args}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "\r" "" out "${out}")
string(REGEX REPLACE "\n$" "" lines "${out}")
string(REPLACE ";" "\\;" lines "${lines}")
string(REPLACE "\n" ";" lines "${lines}")

set(failures "")
if(NOT "${code}" STREQUAL "${EXIT}")
  string(APPEND failures "exit code ${code}, expected ${EXIT}\n")
endif()
foreach(wanted IN LISTS LINES)
  set(matching "${lines}")
  list(FILTER matching INCLUDE REGEX "${wanted}")
  if(NOT matching)
    string(APPEND failures "no line matches: ${wanted}\n")
  endif()
endforeach()
foreach(unwanted IN LISTS ABSENT)
  set(matching "${lines}")
  list(FILTER matching INCLUDE REGEX "${unwanted}")
  if(matching)
    string(APPEND failures "lines that must not come (${unwanted}): ${matching}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}--- stdout:\n${out}--- stderr:\n${err}")
endif()
message("${out}")
