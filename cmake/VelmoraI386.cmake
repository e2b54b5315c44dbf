# The 32-bit x86 build (cmake/toolchain-i386.cmake): the core at -O2 and
# -O0 and every unit test of the core, against a GoogleTest built here from
# its sources with the same -m32 flags. The MEX files, the command-line
# tool and the benchmarks need 64-bit libraries and are not built.
# The build must be what it stands for: 32-bit `unsigned long` and doubles
# evaluated in the x87 unit. Flags such as -mfpmath=sse would quietly make
# it a second SSE2 build.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles([=[
  #include <cfloat>
  static_assert(sizeof(unsigned long) == 4, "unsigned long is not 32 bits");
  static_assert(FLT_EVAL_METHOD == 2, "doubles are not evaluated in the x87 unit");
  int main() { return 0; }
]=] VELMORA_I386_X87)
if(NOT VELMORA_I386_X87)
  message(FATAL_ERROR
    "The 32-bit build needs 32-bit longs and x87 evaluation (-m32 without "
    "-msse2/-mfpmath=sse); see CMakeFiles/CMakeError.log")
endif()

velmora_add_core(velmora_core "")
add_library(velmora::core ALIAS velmora_core)
velmora_add_core(velmora_core_O0 "-O0")
velmora_add_standalone_host(velmora_standalone_host)
add_library(velmora::standalone_host ALIAS velmora_standalone_host)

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
