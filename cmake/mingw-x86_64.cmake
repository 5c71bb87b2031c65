set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Test programs run under Wine's 64-bit loader itself: Debian's wine script
# starts the 32-bit loader whenever wine32 is installed, even for 64-bit
# programs, and some machines cannot execute 32-bit programs at all.
find_program(VX_WINE64_LOADER NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_CMAKE_FIND_ROOT_PATH)
if(VX_WINE64_LOADER)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VX_WINE64_LOADER})
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR wine)
endif()
