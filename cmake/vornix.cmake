# Shared compile settings for every target of the project.

function(vx_setup_target target)
  if(MSVC)
    return()
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wno-sign-conversion -Wnon-virtual-dtor -Woverloaded-virtual)
  if(VX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Adds every .cpp of a folder (not its subfolders) to the core library.
function(vx_core_sources dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  target_sources(vornix_core PRIVATE ${srcs})
endfunction()

# Same arithmetic on every target: SSE2 on 32-bit x86 instead of the x87 stack.
# Hosts may call in with a stack aligned to 4 bytes only; the chain keeps
# SSE2 registers on the stack, which wants 16.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "i[3-6]86")
  add_compile_options(-msse2 -mfpmath=sse -mstackrealign)
endif()

if(WIN32 AND NOT MSVC)
  add_link_options(-static-libgcc -static-libstdc++ -static)
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
endif()

if(VX_SANITIZE)
  add_compile_options(-fsanitize=${VX_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${VX_SANITIZE})
  # GCC's flow analysis reports uninitialised reads inside the standard
  # library that the sanitizer instrumentation itself makes up.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
  # The audio entry points mark themselves as real-time contexts
  # (engine/realtime_scope.h).
  if(VX_SANITIZE MATCHES "realtime")
    add_compile_definitions(VX_RTSAN=1)
    # clang 22 reports the deprecated temporary buffer that libstdc++ 12's
    # own stable_sort uses, at every call of it.
    add_compile_options(-Wno-deprecated-declarations)
  endif()
endif()

# Fuzz builds: every object is instrumented for libFuzzer and checked by the
# address and undefined-behaviour sanitizers; only the fuzz targets link the
# fuzzer's own main. Undefined behaviour stops the run, as a crash does, so
# the fuzzer keeps the input; the standard library's templates get no
# coverage counters (tests/fuzz/coverage_ignore.txt).
if(VX_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer -fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/tests/fuzz/coverage_ignore.txt)
  add_link_options(-fsanitize=address,undefined)
endif()
