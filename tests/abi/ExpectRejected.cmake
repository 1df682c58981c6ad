# Runs the export checker on a module it must reject and passes only when it
# rejects it (exit code 1) for each reason given: REASONS is a list of regular
# expressions that its output must match.
#   cmake -DCHECKER=exe -DEMULATOR=runner -DMODULE=file -DREASONS=re;re -P ExpectRejected.cmake
execute_process(COMMAND ${EMULATOR} ${CHECKER} ${MODULE}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(NOT rc STREQUAL "1")
  message(FATAL_ERROR "expected the checker to reject ${MODULE} (exit code 1), got: ${rc}")
endif()
foreach(reason IN LISTS REASONS)
  if(NOT out MATCHES "${reason}")
    message(FATAL_ERROR "rejected, but not for: ${reason}")
  endif()
endforeach()
