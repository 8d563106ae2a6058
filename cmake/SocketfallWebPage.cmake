# The game as a web page: socketfall.js + socketfall.wasm + socketfall.data
# (the authored data and the font, preloaded into the virtual file system at /data).
add_executable(socketfall web_main.cpp)
target_link_libraries(socketfall PRIVATE sf_app)
set_target_properties(socketfall PROPERTIES SUFFIX ".js")

find_file(SOCKETFALL_FONT Comfortaa-Bold.ttf PATHS /usr/share/fonts/truetype/comfortaa NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(SOCKETFALL_FONT_LICENCE OFL.txt.gz PATHS /usr/share/doc/fonts-comfortaa NO_CMAKE_FIND_ROOT_PATH)

# Only what the game reads goes into the package: JSON data and the font, no notes.
set(_sf_stage "${CMAKE_CURRENT_BINARY_DIR}/web-data")
file(GLOB_RECURSE _sf_data CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/data/*.json")
add_custom_command(
  OUTPUT "${_sf_stage}/stamp"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${_sf_stage}/data"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${_sf_stage}/data/fonts"
  COMMAND sh -c "cd '${PROJECT_SOURCE_DIR}/data' && find . -name '*.json' -exec cp --parents -t '${_sf_stage}/data' {} +"
  COMMAND ${CMAKE_COMMAND} -E copy "${SOCKETFALL_FONT}" "${_sf_stage}/data/fonts/Comfortaa-Bold.ttf"
  COMMAND ${CMAKE_COMMAND} -E touch "${_sf_stage}/stamp"
  DEPENDS ${_sf_data} "${SOCKETFALL_FONT}"
  COMMENT "Staging the game data for the web package"
  VERBATIM)
add_custom_target(socketfall_web_data DEPENDS "${_sf_stage}/stamp")
add_dependencies(socketfall socketfall_web_data)

target_link_options(socketfall PRIVATE
  -Oz -flto
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_socketfall_probe
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString
  -sMODULARIZE=0
  "--preload-file=${_sf_stage}/data@/data")
set_property(TARGET socketfall APPEND PROPERTY LINK_DEPENDS "${_sf_stage}/stamp")
