# The browser build (emcmake): the same libraries as the desktop, drawn on a canvas
# by backend/web, with the browser's OpenAL (over Web Audio) and libsodium built
# for WebAssembly by scripts/web.sh. No tests or benchmarks are built here.
set(TILEFALL_SODIUM_PREFIX "" CACHE PATH "libsodium built for WebAssembly")
if(NOT EXISTS "${TILEFALL_SODIUM_PREFIX}/lib/libsodium.a")
  message(FATAL_ERROR "TILEFALL_SODIUM_PREFIX must name a libsodium built for WebAssembly (scripts/web.sh builds one)")
endif()

add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
target_link_options(PkgConfig::OPENAL INTERFACE -lopenal)
add_library(PkgConfig::SODIUM INTERFACE IMPORTED)
target_include_directories(PkgConfig::SODIUM INTERFACE "${TILEFALL_SODIUM_PREFIX}/include")
target_link_libraries(PkgConfig::SODIUM INTERFACE "${TILEFALL_SODIUM_PREFIX}/lib/libsodium.a")

# The page runs on one thread (threads would need a cross-origin isolated page).
add_library(Threads::Threads INTERFACE IMPORTED)
add_compile_definitions(TILEFALL_NO_THREADS)

# A routine that awaits another hands control over by a tail call (the browsers of
# today have WebAssembly tail calls). Only those required tail calls are made:
# clang 14 also turns ordinary calls into tail calls when their by-value struct
# arguments (a Color, a Vec3, a date) sit in the caller's stack frame, which the
# tail call has already released when the callee reads them; the art then came
# out in wrong colours and dates garbled. -fno-optimize-sibling-calls keeps the
# coroutines' required (musttail) transfers and stops the others.
add_compile_options(-mtail-call -fno-optimize-sibling-calls)
add_link_options(-mtail-call)

# The tool chain's library has coroutines only as the experimental header.
add_compile_options(-Wno-deprecated-experimental-coroutine)
include_directories(${CMAKE_SOURCE_DIR}/src)
add_compile_definitions(TILEFALL_VERSION="${PROJECT_VERSION}")
include(cmake/online_ids.cmake)
add_subdirectory(src)
