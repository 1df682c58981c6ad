# Writes the release into DIST: KestroPlug-VERSION-win32.zip (a folder of
# that name with the DLL, README.txt, LICENSE and CHANGELOG.md, their text
# in Windows line ends), KestroPlug-VERSION-win32-symbols.zip (the DLL's
# debug information) and KestroPlug-VERSION-win32.sha256 over both, in the
# form `sha256sum -c` reads.
#   cmake -DDLL=... -DSYMBOLS=... -DSOURCE=... -DVERSION=... -DWORK=... -DDIST=... -P Package.cmake
set(name KestroPlug-${VERSION}-win32)
set(folder ${WORK}/package/${name})
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${folder} ${DIST})
file(COPY ${DLL} DESTINATION ${folder})
configure_file(${SOURCE}/docs/package-README.txt ${folder}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${SOURCE}/LICENSE ${folder}/LICENSE @ONLY NEWLINE_STYLE CRLF)
configure_file(${SOURCE}/CHANGELOG.md ${folder}/CHANGELOG.md @ONLY NEWLINE_STYLE CRLF)
file(COPY ${SYMBOLS} DESTINATION ${WORK}/symbols)

# Every file of one release carries the same time, that of the commit it
# was built from (SOURCE_DATE_EPOCH when set, as reproducible builds do).
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git -C ${SOURCE} log -1 --format=%ct OUTPUT_VARIABLE epoch
    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  if(failed OR NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "no commit time in ${SOURCE}: set SOURCE_DATE_EPOCH")
  endif()
endif()
# Info-ZIP without its extra fields (the owner, the access and change
# times), the members in one order, each with the same time and mode: the
# same bytes from every clone.
function(zip archive directory)
  file(GLOB_RECURSE members RELATIVE ${directory} ${directory}/*)
  list(SORT members)
  file(REMOVE ${archive})
  file(CHMOD_RECURSE ${directory} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
    DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  execute_process(COMMAND touch -d @${epoch} ${members} WORKING_DIRECTORY ${directory} RESULT_VARIABLE failed)
  if(NOT failed)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC zip -X -D -q ${archive} ${members}
      WORKING_DIRECTORY ${directory} RESULT_VARIABLE failed)
  endif()
  if(failed)
    message(FATAL_ERROR "cannot write ${archive}")
  endif()
endfunction()
zip(${DIST}/${name}.zip ${WORK}/package)
zip(${DIST}/${name}-symbols.zip ${WORK}/symbols)

set(sums "")
foreach(archive ${name}.zip ${name}-symbols.zip)
  file(SHA256 ${DIST}/${archive} sum)
  string(APPEND sums "${sum}  ${archive}\n")
endforeach()
file(WRITE ${DIST}/${name}.sha256 "${sums}")
