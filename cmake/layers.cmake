# One shared library per layer folder (so a layer that reaches above itself fails
# to link, and self-registering types always load). Sources are picked up from the folder,
# so adding a file never needs a CMake edit; a layer links only what it names.
function(minecastle_layer name)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER _src EXCLUDE REGEX "/window/")
  if(_src)
    add_library(${name} SHARED ${_src})
    # With clang's sanitizers for fuzzing, their runtime lives in the executable, so a library cannot
    # resolve everything on its own.
    if(NOT MINECASTLE_FUZZ)
      target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()
    target_link_libraries(${name} PUBLIC project_options ${L_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE project_options ${L_DEPS})
  endif()
endfunction()
