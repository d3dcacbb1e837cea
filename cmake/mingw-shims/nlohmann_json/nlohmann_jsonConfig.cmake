# nlohmann-json for the mingw-w64 build. The library is header-only and
# Debian ships it for the host; its own package file would put /usr/include
# on the cross compiler's path (and the host's C headers with it), so this
# one exposes only the nlohmann headers, through a link in the build tree.
if(NOT TARGET nlohmann_json::nlohmann_json)
  set(_nw_json_headers /usr/include/nlohmann)
  if(NOT EXISTS ${_nw_json_headers}/json.hpp)
    set(nlohmann_json_FOUND FALSE)
    return()
  endif()
  set(_nw_json_root ${CMAKE_BINARY_DIR}/mingw-shims/nlohmann-include)
  if(NOT EXISTS ${_nw_json_root}/nlohmann)
    file(MAKE_DIRECTORY ${_nw_json_root})
    file(CREATE_LINK ${_nw_json_headers} ${_nw_json_root}/nlohmann SYMBOLIC)
  endif()
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_nw_json_root})
endif()
set(nlohmann_json_FOUND TRUE)
