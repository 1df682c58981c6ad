# The module as it ships: linked without the sections nothing reaches and
# without a time stamp (two builds of one commit give the same bytes), with
# a link map of what it holds, stripped, and its debug information in
# KestroPlug.dll.debug beside it, which the DLL names (a debugger finds it
# there). The target `dist` packs it.
target_link_options(KestroPlug PRIVATE -Wl,--gc-sections -Wl,--no-insert-timestamp
  -Wl,-Map=$<TARGET_FILE_DIR:KestroPlug>/KestroPlug.map)
# objcopy stamps what it writes with the time unless SOURCE_DATE_EPOCH says
# otherwise: 0, no time, as the linker leaves it.
set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY})
add_custom_command(TARGET KestroPlug POST_BUILD
  COMMAND ${objcopy} --only-keep-debug $<TARGET_FILE_NAME:KestroPlug> $<TARGET_FILE_NAME:KestroPlug>.debug
  COMMAND ${objcopy} --strip-all --add-gnu-debuglink=$<TARGET_FILE_NAME:KestroPlug>.debug
    $<TARGET_FILE_NAME:KestroPlug>
  WORKING_DIRECTORY $<TARGET_FILE_DIR:KestroPlug>
  COMMENT "Keeping the symbols of KestroPlug.dll beside it, stripping it"
  VERBATIM)

# `dist`: the release in dist/ of the source tree (cmake/Package.cmake says what).
add_custom_target(dist
  COMMAND ${CMAKE_COMMAND} -DDLL=$<TARGET_FILE:KestroPlug> -DSYMBOLS=$<TARGET_FILE:KestroPlug>.debug
    -DSOURCE=${PROJECT_SOURCE_DIR} -DVERSION=${PROJECT_VERSION} -DWORK=${CMAKE_BINARY_DIR}/dist
    -DDIST=${PROJECT_SOURCE_DIR}/dist -P ${PROJECT_SOURCE_DIR}/cmake/Package.cmake
  DEPENDS KestroPlug ${PROJECT_SOURCE_DIR}/cmake/Package.cmake
  COMMENT "Packing the release into ${PROJECT_SOURCE_DIR}/dist"
  VERBATIM)
