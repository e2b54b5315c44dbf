# The 32-bit x86 build (cmake/toolchain-i386.cmake): the core at -O2 and
# -O0 and every unit test of the core, against a GoogleTest built here from
# its sources with the same -m32 flags. The MEX files, the command-line
# tool and the benchmarks need 64-bit libraries and are not built.
include("${PROJECT_SOURCE_DIR}/cmake/VelmoraX87Check.cmake")

velmora_add_core(velmora_core "")
add_library(velmora::core ALIAS velmora_core)
velmora_add_core(velmora_core_O0 "-O0")
velmora_add_standalone_host(velmora_standalone_host)
add_library(velmora::standalone_host ALIAS velmora_standalone_host)
# The diagnostics of many chains and the plan of the distributed sweep are
# plain C++ too, and their tests run here as well.
include("${PROJECT_SOURCE_DIR}/cmake/VelmoraDiagnostics.cmake")
include("${PROJECT_SOURCE_DIR}/cmake/VelmoraDistributed.cmake")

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

# The MEX gateway with the joint rule over the test doubles of libmx and
# libmex, linked into the console host: the Linux x87 reference of the
# Windows DLL (tests/w32).
include("${PROJECT_SOURCE_DIR}/cmake/VelmoraMexReference.cmake")
