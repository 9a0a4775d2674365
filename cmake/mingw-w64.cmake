# Cross-builds for 64-bit Windows with mingw-w64 (Debian: g++-mingw-w64-x86-64) and runs what
# it builds under wine:
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DKELV_GUI=OFF
#   cmake --build build-win -j8 && ctest --test-dir build-win
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KELV_MINGW_PREFIX x86_64-w64-mingw32)
# The POSIX thread model: std::thread and std::mutex exist; everything is linked statically,
# so the programs need no DLL of the compiler beside them.
find_program(CMAKE_CXX_COMPILER NAMES ${KELV_MINGW_PREFIX}-g++-posix ${KELV_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${KELV_MINGW_PREFIX}-gcc-posix ${KELV_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${KELV_MINGW_PREFIX}-windres)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_FIND_ROOT_PATH /usr/${KELV_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests and tools run under wine, quietly, in a prefix of the build folder's own that the
# first run makes (see scripts/wine-run.sh).
set(CMAKE_CROSSCOMPILING_EMULATOR
  env KELV_WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
