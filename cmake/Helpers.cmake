# Small helpers shared by every folder's CMakeLists.txt.

# nw_add_program(<name> SOURCES ... LIBS ...): one of the suite's programs.
function(nw_add_program name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS;DEFINES" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  target_compile_definitions(${name} PRIVATE ${P_DEFINES})
endfunction()
