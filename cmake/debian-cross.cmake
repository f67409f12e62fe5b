# Cross build with one of Debian's cross toolchains, g++-<triplet>, which
# brings its own C library and C++ library under /usr/<triplet>; the build's
# programs run under qemu-user. AGECALC_CROSS_TRIPLET names the target, such
# as arm-linux-gnueabihf, aarch64-linux-gnu, s390x-linux-gnu or
# i686-linux-gnu (Debian: g++-<triplet> and qemu-user).
if(NOT AGECALC_CROSS_TRIPLET)
    message(FATAL_ERROR "set AGECALC_CROSS_TRIPLET to the target's triplet, such as arm-linux-gnueabihf")
endif()
# The checks that CMake compiles in scratch projects read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES AGECALC_CROSS_TRIPLET)

set(CMAKE_SYSTEM_NAME Linux)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR "${AGECALC_CROSS_TRIPLET}")

set(CMAKE_C_COMPILER ${AGECALC_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${AGECALC_CROSS_TRIPLET}-g++)

set(sysroot /usr/${AGECALC_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH ${sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# qemu names the 32-bit x86 processors i386 and 32-bit Arm arm.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^i[3-6]86$")
    set(qemu_processor i386)
else()
    set(qemu_processor ${CMAKE_SYSTEM_PROCESSOR})
endif()
find_program(AGECALC_QEMU qemu-${qemu_processor} REQUIRED)
# The program's own libraries come from the sysroot: a guest loader left to
# search the host's folders may load a host library of the same name and
# hang. The tests fix today with libfaketime, which cannot reach an emulated
# program (the guest's loader cannot load a host library, and a static qemu
# loads none), so the guest's loader preloads the tests' own
# tests/support/guest_faketime.c instead, which answers the program's time calls
# from the FAKETIME variable that the tests set for libfaketime; the tests
# build it at AGECALC_GUEST_FAKETIME. The host's LD_PRELOAD of libfaketime is
# kept from qemu (`env -u`): a dynamic qemu (Debian 12) would load libfaketime
# and shift its own clock, and so the guest's, a second time. The guest's
# C library finds its locales (the tests' C.UTF-8) at AGECALC_GUEST_LOCALES,
# where the tests make them in its byte order: the host's are in the host's,
# which a big-endian C library (s390x) cannot read.
# The command is kept in the cache for scripts that run the program too.
set(AGECALC_GUEST_FAKETIME ${CMAKE_BINARY_DIR}/tests/libagecalc_guest_faketime.so)
set(AGECALC_GUEST_LOCALES ${CMAKE_BINARY_DIR}/tests/guest-locales)
set(AGECALC_CROSS_EMULATOR env -u LD_PRELOAD ${AGECALC_QEMU} -L ${sysroot} -E LD_LIBRARY_PATH=${sysroot}/lib
                           -E LD_PRELOAD=${AGECALC_GUEST_FAKETIME} -E LOCPATH=${AGECALC_GUEST_LOCALES}
    CACHE INTERNAL "The command that runs a program of this build")
set(CMAKE_CROSSCOMPILING_EMULATOR ${AGECALC_CROSS_EMULATOR})
