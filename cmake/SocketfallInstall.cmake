# Installing the desktop game: `cmake --install build/release --prefix P` (or
# `make install PREFIX=P`) puts the game in P/bin and its data in
# P/share/socketfall, where the game finds it from its own place; `cpack -G DEB`
# (`make package`) makes a Debian package of the same files, leaving the fonts
# to Debian's font packages.
#
# Components: "game" is everything the package holds; "fonts" the copies of
# the two fonts and their licences, for a prefix without Debian's fonts.
set(_sf_data "${PROJECT_BINARY_DIR}/app/data")

install(TARGETS socketfall RUNTIME DESTINATION bin COMPONENT game)
install(DIRECTORY "${_sf_data}/" DESTINATION share/socketfall COMPONENT game
        PATTERN "*.ttf" EXCLUDE
        PATTERN "*OFL.txt" EXCLUDE
        PATTERN "*copyright.txt" EXCLUDE
        PATTERN "music.wav" EXCLUDE)
install(DIRECTORY "${_sf_data}/fonts/" DESTINATION share/socketfall/fonts COMPONENT fonts
        FILES_MATCHING PATTERN "*.ttf" PATTERN "*OFL.txt" PATTERN "*copyright.txt")

# The music ships as Ogg Vorbis (6.6 MB of WAV, a few hundred KB of Ogg), as on the web.
find_program(SOCKETFALL_OGGENC oggenc)
install(CODE "
  set(_sounds \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/socketfall/sounds\")
  set(_config \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/socketfall/config/sounds.json\")
  if(EXISTS \"${SOCKETFALL_OGGENC}\")
    message(STATUS \"Encoding the music as Ogg Vorbis: \${_sounds}/music.ogg\")
    execute_process(COMMAND \"${SOCKETFALL_OGGENC}\" --quiet -q 4 -o \"\${_sounds}/music.ogg\" \"${_sf_data}/sounds/music.wav\"
                    RESULT_VARIABLE _failed)
    if(_failed)
      message(FATAL_ERROR \"oggenc could not encode the music\")
    endif()
    file(READ \"\${_config}\" _table)
    string(REPLACE \"sounds/music.wav\" \"sounds/music.ogg\" _table \"\${_table}\")
    file(WRITE \"\${_config}\" \"\${_table}\")
  else()
    message(WARNING \"oggenc (Debian's vorbis-tools) not found: the music is installed as WAV\")
    file(INSTALL \"${_sf_data}/sounds/music.wav\" DESTINATION \"\${_sounds}\")
  endif()
" COMPONENT game)

install(FILES app/socketfall.desktop DESTINATION share/applications COMPONENT game)
foreach(_sf_size 32 48 64 128 256)
  install(FILES "app/icons/socketfall-${_sf_size}.png" DESTINATION "share/icons/hicolor/${_sf_size}x${_sf_size}/apps"
          RENAME socketfall.png COMPONENT game)
endforeach()

# The manual page, from the same option table as --help and the README.
set(_sf_man "${PROJECT_BINARY_DIR}/app/socketfall.6.gz")
add_custom_command(OUTPUT "${_sf_man}"
  COMMAND sh -c "'$<TARGET_FILE:socketfall>' --help=man | gzip -9n > '${_sf_man}'"
  DEPENDS socketfall
  COMMENT "Writing the manual page from the option table"
  VERBATIM)
add_custom_target(socketfall_man ALL DEPENDS "${_sf_man}")
install(FILES "${_sf_man}" DESTINATION share/man/man6 COMPONENT game)
install(FILES app/copyright DESTINATION share/doc/socketfall COMPONENT game)

set(CPACK_PACKAGE_NAME socketfall)
set(CPACK_PACKAGE_VENDOR "Socketfall")
set(CPACK_PACKAGE_CONTACT "Socketfall developers <socketfall@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual 3D puzzle game: drag the plugs into their sockets")
set(CPACK_PACKAGE_DESCRIPTION "A level is a stack of platforms, each carrying sockets that take one plug shape.
Drag the plugs into their sockets before the countdown runs out; coins buy a time
freeze, a hammer and a magnet. A hundred and twenty levels in eight acts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# One package of the "game" component: the fonts come from Debian's packages.
set(CPACK_COMPONENTS_ALL game)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL opens the GL libraries at run time, so dpkg-shlibdeps cannot see them; the fonts are Debian's.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgles2, libegl1, fonts-comfortaa, fonts-font-awesome")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libegl-mesa0, libgl1-mesa-dri")
include(CPack)
