# Windows, cross-built with mingw-w64, for the triple RIZA_MINGW_TRIPLE that windows-x86.cmake
# or windows-x86_64.cmake sets. The -posix compilers are the ones whose C++ runtime carries
# std::thread and friends, which GoogleTest needs.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${RIZA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RIZA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${RIZA_MINGW_TRIPLE}-windres)
set(CMAKE_DLLTOOL ${RIZA_MINGW_TRIPLE}-dlltool)
set(CMAKE_OBJDUMP ${RIZA_MINGW_TRIPLE}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${RIZA_MINGW_TRIPLE})
# Build tools (javac, objdump) are the host's; headers and libraries are the target's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program and DLL carries its own C and C++ runtime (libgcc, libstdc++, winpthread), so
# nothing but the system's DLLs and ours must be found at run time. A DLL that exports all its
# symbols (no module-definition file) must not export those runtimes' symbols as well, or each
# DLL linked against it would find them twice.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -Wl,--exclude-libs,libgcc_eh.a:libwinpthread.a")

# Test programs run under wine, headless, in the prefix RIZA_WINE_PREFIX. The presets give every
# Windows leg the same one, as a prefix takes over a gigabyte; a build of its own keeps one inside.
set(RIZA_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix CACHE PATH "The wine prefix the tests run in")
set(CMAKE_CROSSCOMPILING_EMULATOR
  ${CMAKE_CURRENT_LIST_DIR}/../windows/wine-run.sh ${RIZA_WINE_PREFIX})
