# Cross build for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix:
# the POSIX thread model, so std::thread and std::mutex work). Builds the engine,
# its tests and spacelens-cli.exe; the window stays Linux-only.
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SPACELENS_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SPACELENS_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SPACELENS_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${SPACELENS_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SPACELENS_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe each, without the compiler's DLLs (libstdc++, libgcc, winpthread) beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under Wine where one is installed (ctest, gtest discovery).
find_program(SPACELENS_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(SPACELENS_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SPACELENS_WINE})
endif()
