# Cross build for 64-bit Windows with mingw-w64 (Debian: g++-mingw-w64-x86-64).
# The posix-thread variant of the compiler is the one GoogleTest builds with.
# Programs are linked statically, so that agecalc.exe and the test programs
# need no DLL beyond those every Windows has, and they run under wine here.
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

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Runs the Windows programs of the build (and only those) here, quietly (wine
# says nothing of its own), and in a wine prefix (wine's C: drive and
# registry) inside the build directory: the build starts, and stops again,
# only wine processes of its own, whatever else runs wine on this machine.
# wine also gets a runtime folder of the build's own (XDG_RUNTIME_DIR, made
# with the prefix in tests/CMakeLists.txt): without one, wine 10's Wayland
# driver prints an error from a background process. wine 8 (Debian 12)
# gets a TMPDIR of the build's too: its server keeps a scratch folder there
# (wine-XXXXXX), which a server stopped with wineserver -k leaves behind.
# wine 10's wineserver fails with free(): invalid pointer when TMPDIR is set.
# env(1) starts wine with the program's descriptors exactly as it was given
# them (cmake -E env would fill a closed standard output with one of its own).
find_program(WINE_PROGRAM wine REQUIRED)
# Debian 12 and 13 have wineserver in /usr/bin; wine 10 of unstable has it
# only beside its own loader, in /usr/lib/x86_64-linux-gnu/wine (12 and 13
# keep theirs, and a wineserver64, in /usr/lib/wine).
find_program(WINESERVER_PROGRAM wineserver PATHS /usr/lib/x86_64-linux-gnu/wine /usr/lib/wine REQUIRED)
find_program(ENV_PROGRAM env REQUIRED)
set(AGECALC_WINE_RUNTIME_DIR ${CMAKE_BINARY_DIR}/wine-runtime)
execute_process(COMMAND ${WINE_PROGRAM} --version OUTPUT_VARIABLE wine_version OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET)
set(wine_scratch "")
if(wine_version MATCHES "^wine-8\\.")
    set(wine_scratch TMPDIR=${CMAKE_BINARY_DIR}/wine-tmp)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/wine-tmp)
endif()
set(AGECALC_IN_WINE_ENVIRONMENT ${ENV_PROGRAM} WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all
                                XDG_RUNTIME_DIR=${AGECALC_WINE_RUNTIME_DIR} ${wine_scratch})
set(CMAKE_CROSSCOMPILING_EMULATOR ${AGECALC_IN_WINE_ENVIRONMENT} ${WINE_PROGRAM})
