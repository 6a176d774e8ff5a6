# One shared library per layer folder (so a layer that reaches above itself fails
# to link, and self-registering types always load). Sources are picked up from the folder,
# so adding a file never needs a CMake edit; a layer links only what it names.
# The standard library, the formatter and the JSON library make most of what each source file parses; a
# library of many files parses them once. A small one would spend more on the header than it saves. The
# static checks read the sources without it (scripts/lint), so a missing include still shows there.
function(_minecastle_library_pch name)
  list(LENGTH ARGN _count)
  if(MINECASTLE_PCH AND _count GREATER_EQUAL 8)
    target_precompile_headers(${name} PRIVATE
      <algorithm> <any> <cmath> <cstdint> <filesystem> <functional> <map> <memory> <mutex> <optional>
      <string> <string_view> <utility> <vector> <fmt/format.h> <nlohmann/json.hpp>)
  endif()
endfunction()

function(_minecastle_library name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(L_SOURCES)
    add_library(${name} SHARED ${L_SOURCES})
    # With clang's sanitizers for fuzzing, their runtime lives in the executable, so a library cannot
    # resolve everything on its own.
    if(NOT MINECASTLE_FUZZ)
      target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()
    target_link_libraries(${name} PUBLIC project_options ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
    _minecastle_library_pch(${name} ${L_SOURCES})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE project_options ${L_DEPS})
  endif()
endfunction()

function(minecastle_layer name)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  _minecastle_library(${name} SOURCES ${_src} DEPS ${L_DEPS})
endfunction()

# An engine module: the sources of the named folders under engine/, one shared library named
# engine_<name> that links only the modules below it.
function(minecastle_engine_module name)
  cmake_parse_arguments(M "" "" "FOLDERS;DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT M_FOLDERS)
    set(M_FOLDERS ${name})
  endif()
  set(_src)
  foreach(_folder ${M_FOLDERS})
    file(GLOB_RECURSE _folder_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${_folder}/*.cpp)
    list(APPEND _src ${_folder_src})
  endforeach()
  _minecastle_library(engine_${name} SOURCES ${_src} DEPS ${M_DEPS} PRIVATE_DEPS ${M_PRIVATE_DEPS})
endfunction()
