# Runs TOOL into a fresh OUT folder and fails unless it holds the same files as COMMITTED,
# byte for byte.
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${TOOL}" "${OUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TOOL} failed: ${result}")
endif()

file(GLOB drawn RELATIVE "${OUT}" "${OUT}/*")
file(GLOB committed RELATIVE "${COMMITTED}" "${COMMITTED}/*.bmp")
list(SORT drawn)
list(SORT committed)
if(NOT drawn STREQUAL committed)
  message(FATAL_ERROR "the tool draws [${drawn}] but ${COMMITTED} holds [${committed}]")
endif()

set(differing)
foreach(name ${drawn})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}/${name}" "${COMMITTED}/${name}"
    RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    list(APPEND differing ${name})
  endif()
endforeach()
if(differing)
  message(FATAL_ERROR "differ from the tool's drawing: ${differing}; rebuild target redraw_pictures")
endif()
list(LENGTH drawn count)
message(STATUS "${count} pictures match")
