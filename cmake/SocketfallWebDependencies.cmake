# The web build's dependencies. The header-only libraries come from the same
# Debian packages as on the desktop (through a folder holding only their
# headers, so the host's C library headers stay out of the wasm build); Bullet
# is Debian's source package compiled with emcc by scripts/build-bullet-wasm.sh.
set(SOCKETFALL_WEB_DEPS "${PROJECT_BINARY_DIR}/../web-deps" CACHE PATH "Where the web build's Bullet is built and cached")

set(_sf_host_headers "${PROJECT_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${_sf_host_headers}")
foreach(dir nlohmann glm)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/install-deps.sh web")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${_sf_host_headers}/${dir}" SYMBOLIC)
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE "${_sf_host_headers}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${_sf_host_headers}")
add_library(socketfall_stb INTERFACE)
target_include_directories(socketfall_stb SYSTEM INTERFACE "/usr/include/stb")

set(_sf_bullet "${SOCKETFALL_WEB_DEPS}/bullet")
execute_process(
  COMMAND "${PROJECT_SOURCE_DIR}/scripts/build-bullet-wasm.sh" "${_sf_bullet}"
  RESULT_VARIABLE _sf_bullet_result)
if(NOT _sf_bullet_result EQUAL 0)
  message(FATAL_ERROR "building Bullet for the web failed (scripts/build-bullet-wasm.sh)")
endif()
add_library(PkgConfig::BULLET STATIC IMPORTED)
set_target_properties(PkgConfig::BULLET PROPERTIES IMPORTED_LOCATION "${_sf_bullet}/lib/libbullet.a")
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE "${_sf_bullet}/include")
target_compile_definitions(PkgConfig::BULLET INTERFACE BT_NO_PROFILE=1)
