# Embeds files into a target as a table of named byte arrays, which the
# function of that name returns (a TResourceTable, for StartToolkit). The
# same mechanism serves both builds.
#   kestro_embed(TARGET FUNCTION NAME file [NAME file ...])
function(kestro_embed target function)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  set(args)
  set(deps)
  while(ARGN)
    list(POP_FRONT ARGN name file)
    get_filename_component(file ${file} ABSOLUTE)
    list(APPEND args "${name}=${file}")
    list(APPEND deps ${file})
  endwhile()
  string(REPLACE ";" "|" joined "${args}")
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DFUNCTION=${function} "-DENTRIES=${joined}" -P ${CMAKE_SOURCE_DIR}/cmake/EmbedScript.cmake
    DEPENDS ${deps} ${CMAKE_SOURCE_DIR}/cmake/EmbedScript.cmake
    COMMENT "Embedding resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
