# The 32-bit Windows build (Velmora.mexw32) on an x86-64 Debian machine,
# with mingw-w64's i686 cross compiler, in its POSIX-threads variant (the
# core runs the burn-in's alpha step on std::thread) and linked statically
# against libgcc, libstdc++ and winpthreads, so that the DLL needs nothing
# beyond the Windows system's own DLLs and libmx.dll and libmex.dll.
# Doubles are evaluated in the x87 unit (i686, no -msse2, no
# -mfpmath=sse). Tests and test hosts run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(VELMORA_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${VELMORA_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELMORA_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VELMORA_MINGW_PREFIX}-windres)
set(CMAKE_DLLTOOL ${VELMORA_MINGW_PREFIX}-dlltool)

set(CMAKE_FIND_ROOT_PATH /usr/${VELMORA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(_velmora_static "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_velmora_static}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_velmora_static}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_velmora_static}")

# Every test program, and the test host, runs under Wine.
find_program(VELMORA_WINE NAMES wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${VELMORA_WINE}")

set(VELMORA_GOOGLETEST_SOURCES /usr/src/googletest CACHE PATH
    "GoogleTest sources to build with the core's flags")
