# Cross-building for 64-bit Windows with Debian's mingw-w64 (the posix flavour: std::thread and
# std::mutex need it). Used only by scripts/build-windows.sh; the Linux build never reads it.
# The libraries built for Windows lie under DORVESTA_WIN_PREFIX (from the environment, so that
# CMake's test compilations, which read this file again, see it too).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_AR ${triple}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${triple}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
if(DEFINED ENV{DORVESTA_WIN_PREFIX})
  list(APPEND CMAKE_FIND_ROOT_PATH $ENV{DORVESTA_WIN_PREFIX} $ENV{DORVESTA_WIN_PREFIX}/qt)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
