# The 32-bit x86 build (cmake/toolchain-i386.cmake): the core at -O2 and
# -O0 and every unit test of the core, against a GoogleTest built here from
# its sources with the same -m32 flags. The MEX files, the command-line
# tool and the benchmarks need 64-bit libraries and are not built.
velmora_add_core(velmora_core "")
add_library(velmora::core ALIAS velmora_core)
velmora_add_core(velmora_core_O0 "-O0")

if(NOT VELMORA_GOOGLETEST_SOURCES)
  message(FATAL_ERROR
    "The 32-bit build needs the GoogleTest sources (Debian's googletest "
    "package, /usr/src/googletest): set VELMORA_GOOGLETEST_SOURCES")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "GoogleMock is not used" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "Nothing is installed" FORCE)
add_subdirectory("${VELMORA_GOOGLETEST_SOURCES}" googletest
                 EXCLUDE_FROM_ALL SYSTEM)

enable_testing()
add_subdirectory(tests)
