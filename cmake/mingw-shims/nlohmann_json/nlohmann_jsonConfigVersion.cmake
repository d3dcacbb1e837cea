# The version of Debian's nlohmann-json, for the mingw-w64 build's package file.
include(/usr/share/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake OPTIONAL RESULT_VARIABLE _nw_json_version)
if(NOT _nw_json_version)
  set(PACKAGE_VERSION_UNSUITABLE TRUE)
endif()
