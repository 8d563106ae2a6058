# A static library links only the objects something asks for, so a call into a
# layer the library does not name can go unnoticed while another library pulls
# that object in. socketfall_link_check(lib) links every object of `lib` with
# nothing but its declared dependencies; a call upwards then fails the build.
set(_sf_link_check_main "${CMAKE_CURRENT_LIST_DIR}/link_check_main.cpp")
function(socketfall_link_check lib)
  # The desktop build checks the same libraries; a wasm link per library would only cost time.
  if(EMSCRIPTEN)
    return()
  endif()
  add_executable(${lib}_link_check "${_sf_link_check_main}")
  target_link_libraries(${lib}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
endfunction()
