# Compiler flags shared by every target of the project.
add_library(project_options INTERFACE)
target_compile_options(project_options INTERFACE -Wall -Wextra)
if(MINECASTLE_WERROR)
  target_compile_options(project_options INTERFACE -Werror)
endif()
target_include_directories(project_options INTERFACE ${PROJECT_SOURCE_DIR})

if(MINECASTLE_SANITIZE)
  set(_san -fsanitize=${MINECASTLE_SANITIZE} -fno-omit-frame-pointer)
  if(MINECASTLE_SANITIZE MATCHES "undefined")
    list(APPEND _san -fno-sanitize-recover=undefined)
  endif()
  add_compile_options(${_san})
  add_link_options(${_san})
  # Under ThreadSanitizer's instrumentation GCC reports message arguments (variants held in brace lists)
  # as maybe uninitialised where they are not.
  if(MINECASTLE_SANITIZE MATCHES "thread" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(project_options INTERFACE -Wno-maybe-uninitialized)
  endif()
endif()
# Assets the build makes (the compiled tables), searched after the assets folder.
set(MINECASTLE_GENERATED_ASSETS_DIR ${CMAKE_BINARY_DIR}/assets-generated)
target_compile_definitions(project_options INTERFACE MINECASTLE_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets"
                                                     MINECASTLE_GENERATED_ASSETS_DIR="${MINECASTLE_GENERATED_ASSETS_DIR}")

# Fuzz builds: every library is instrumented for coverage and checked by ASan and UBSan; only the fuzz
# targets link the fuzzer's driver (fuzz/CMakeLists.txt).
if(MINECASTLE_FUZZ)
  set(_fuzz_san -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_compile_options(${_fuzz_san})
  add_link_options(-fsanitize=address,undefined)
endif()
# Layers register their types when they load; keep every linked layer loaded even when the program
# names none of its symbols directly.
target_link_options(project_options INTERFACE -Wl,--no-as-needed)
