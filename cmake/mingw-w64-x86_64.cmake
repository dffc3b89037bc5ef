# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 tool chain
# (package g++-mingw-w64-x86-64-posix, the POSIX thread model that
# std::thread needs):
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# The library comes out as KelvoCluster.dll with its import library
# libKelvoCluster.dll.a. The C and C++ run times of the compiler (libgcc,
# libstdc++, winpthread) are linked statically into every DLL and program, so
# they need nothing beside them but the system's own DLLs. Programs built here
# run under Wine when it is installed: CTest starts them through the Wine
# loader.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KELVO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KELVO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELVO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KELVO_MINGW_TRIPLE}-windres)

# Headers and libraries of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${KELVO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No run-time DLLs of the compiler beside the programs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Windows programs that the build or its tests run start through Wine, or
# through the command given as CMAKE_CROSSCOMPILING_EMULATOR (the project's
# tests use tests/windows/wine-run.sh, which prepares a Wine prefix).
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(KELVO_WINE_LOADER NAMES wine64 wine
    PATHS /usr/lib/wine /usr/lib/x86_64-linux-gnu/wine NO_CMAKE_FIND_ROOT_PATH)
  if(KELVO_WINE_LOADER)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${KELVO_WINE_LOADER}")
  endif()
endif()
