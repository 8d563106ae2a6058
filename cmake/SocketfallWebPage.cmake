# The game as a web page: socketfall.js + socketfall.wasm + socketfall.data
# (the authored data, the fonts and the sounds, preloaded into the virtual file system at /data).
add_executable(socketfall web_main.cpp)
target_link_libraries(socketfall PRIVATE sf_app)
set_target_properties(socketfall PROPERTIES SUFFIX ".js")

find_file(SOCKETFALL_FONT Comfortaa-Bold.ttf PATHS /usr/share/fonts/truetype/comfortaa NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(SOCKETFALL_FONT_LICENCE OFL.txt.gz PATHS /usr/share/doc/fonts-comfortaa NO_CMAKE_FIND_ROOT_PATH)

# The icon font, cut down to the game's icons by scripts/build-web.sh.
set(SOCKETFALL_WEB_ICON_FONT "" CACHE FILEPATH "The icon font holding only the game's icons")
if(NOT EXISTS "${SOCKETFALL_WEB_ICON_FONT}")
  message(FATAL_ERROR "SOCKETFALL_WEB_ICON_FONT='${SOCKETFALL_WEB_ICON_FONT}' is missing: build through scripts/build-web.sh")
endif()

# The game's glyphs, baked from the text font and that icon font by scripts/build-web.sh.
set(SOCKETFALL_WEB_GLYPHS "" CACHE FILEPATH "The game's glyphs baked from the page's two fonts")
if(NOT EXISTS "${SOCKETFALL_WEB_GLYPHS}")
  message(FATAL_ERROR "SOCKETFALL_WEB_GLYPHS='${SOCKETFALL_WEB_GLYPHS}' is missing: build through scripts/build-web.sh")
endif()

# The sounds, synthesised and packed as Ogg Vorbis by scripts/build-web.sh.
set(SOCKETFALL_WEB_SOUNDS "" CACHE PATH "Folder of the game's sounds as .ogg files")
if(NOT EXISTS "${SOCKETFALL_WEB_SOUNDS}/music.ogg")
  message(FATAL_ERROR "SOCKETFALL_WEB_SOUNDS='${SOCKETFALL_WEB_SOUNDS}' holds no sounds: build through scripts/build-web.sh")
endif()
file(GLOB _sf_sounds CONFIGURE_DEPENDS "${SOCKETFALL_WEB_SOUNDS}/*.ogg")
# The music travels apart (scripts/build-web.sh puts it beside the page): it is
# fetched after the first frame, so level 1 does not wait for its bytes.
list(FILTER _sf_sounds EXCLUDE REGEX "/music\\.ogg$")

# Only what the game reads goes into the package: JSON data, the fonts, their
# baked glyphs and the sounds, no notes; the sound table names the .ogg files.
set(_sf_stage "${CMAKE_CURRENT_BINARY_DIR}/web-data")
file(GLOB_RECURSE _sf_data CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/data/*.json")
add_custom_command(
  OUTPUT "${_sf_stage}/stamp"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${_sf_stage}/data"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${_sf_stage}/data/fonts"
  COMMAND sh -c "cd '${PROJECT_SOURCE_DIR}/data' && find . -name '*.json' -exec cp --parents -t '${_sf_stage}/data' {} +"
  COMMAND ${CMAKE_COMMAND} -E copy "${SOCKETFALL_FONT}" "${_sf_stage}/data/fonts/Comfortaa-Bold.ttf"
  COMMAND ${CMAKE_COMMAND} -E copy "${SOCKETFALL_WEB_ICON_FONT}" "${_sf_stage}/data/fonts/fontawesome-webfont.ttf"
  COMMAND ${CMAKE_COMMAND} -E copy "${SOCKETFALL_WEB_GLYPHS}" "${_sf_stage}/data/fonts/glyphs.sdf"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${_sf_stage}/data/sounds"
  COMMAND ${CMAKE_COMMAND} -E copy ${_sf_sounds} "${_sf_stage}/data/sounds/"
  COMMAND sed -i -e "s|\\(sounds/[A-Za-z0-9_]*\\)\\.wav|\\1.ogg|g" "${_sf_stage}/data/config/sounds.json"
  COMMAND ${CMAKE_COMMAND} -E touch "${_sf_stage}/stamp"
  DEPENDS ${_sf_data} ${_sf_sounds} "${SOCKETFALL_FONT}" "${SOCKETFALL_WEB_ICON_FONT}" "${SOCKETFALL_WEB_GLYPHS}"
  COMMENT "Staging the game data for the web package"
  VERBATIM)
add_custom_target(socketfall_web_data DEPENDS "${_sf_stage}/stamp")
add_dependencies(socketfall socketfall_web_data)

target_link_options(socketfall PRIVATE
  -Oz -flto
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_socketfall_probe,_socketfall_web_audio_render,_socketfall_music_arrived
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString
  -sMODULARIZE=0
  "--preload-file=${_sf_stage}/data@/data")
set_property(TARGET socketfall APPEND PROPERTY LINK_DEPENDS "${_sf_stage}/stamp")
