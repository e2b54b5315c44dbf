# The 32-bit x86 build of the core and its unit tests, on an x86-64 Debian
# machine with g++-multilib: -m32, where `unsigned long` is 32 bits wide
# and doubles are evaluated in the x87 unit (no -msse2, no -mfpmath=sse).
# The tests run natively. GoogleTest is built from the sources that
# Debian's googletest package ships, with the same flags, since the
# system's libgtest is 64-bit only.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_FLAGS_INIT "-m32")
set(CMAKE_CXX_FLAGS_INIT "-m32")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")

set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(FIND_LIBRARY_USE_LIB64_PATHS OFF)

set(VELMORA_GOOGLETEST_SOURCES /usr/src/googletest CACHE PATH
    "GoogleTest sources to build with the core's flags")
