# nlohmann-json is header-only. The cross build takes the same headers from the build
# machine, through a folder that holds nothing else, so no Linux system header leaks in.
if(CMAKE_CROSSCOMPILING)
  find_path(KANDREL_NLOHMANN_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(_json_include "${CMAKE_BINARY_DIR}/json-include")
  file(MAKE_DIRECTORY "${_json_include}")
  file(CREATE_LINK "${KANDREL_NLOHMANN_DIR}/nlohmann" "${_json_include}/nlohmann" SYMBOLIC)
  add_library(nlohmann_json INTERFACE)
  target_include_directories(nlohmann_json SYSTEM INTERFACE "${_json_include}")
  add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)
else()
  find_package(nlohmann_json 3.10 REQUIRED)
endif()
