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

# The checked build of the browser tests: UndefinedBehaviorSanitizer stopping at
# the first fault, every load and store checked against the heap's bounds and
# alignment (SAFE_HEAP), the runtime's assertions and stack-overflow checks.
# (AddressSanitizer is out of reach here: clang 14 crashes splitting the game's
# coroutines when it instruments them.)
option(TILEFALL_WEB_SANITIZE "build the web version with UndefinedBehaviorSanitizer and checked memory" OFF)
if(TILEFALL_WEB_SANITIZE)
  add_compile_options(-fsanitize=undefined -fno-sanitize-recover=all)
  add_link_options(-fsanitize=undefined -fno-sanitize-recover=all -sSAFE_HEAP=1 -sASSERTIONS=1 -sSTACK_OVERFLOW_CHECK=2)
endif()

# The tool chain's library has coroutines only as the experimental header.
add_compile_options(-Wno-deprecated-experimental-coroutine)
include_directories(${CMAKE_SOURCE_DIR}/src)
add_compile_definitions(TILEFALL_VERSION="${PROJECT_VERSION}")
include(cmake/online_ids.cmake)
add_subdirectory(src)

if(TILEFALL_WEB_SANITIZE)
  # clang 14 crashes splitting this file's praise routine into its coroutine parts
  # once it is instrumented: the checked build leaves this one file unchecked.
  set_source_files_properties(${CMAKE_SOURCE_DIR}/src/game/main_effects.cpp DIRECTORY ${CMAKE_SOURCE_DIR}/src/game
                              PROPERTIES COMPILE_OPTIONS -fno-sanitize=all)
endif()
