# A 32-bit x86 build (Linux's, cmake/toolchain-i386.cmake, and Windows',
# cmake/toolchain-mingw-i686.cmake) must be what it stands for: 32-bit
# `unsigned long` and doubles evaluated in the x87 unit. Flags such as
# -mfpmath=sse would quietly make it a second SSE2 build.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles([=[
  #include <cfloat>
  static_assert(sizeof(unsigned long) == 4, "unsigned long is not 32 bits");
  static_assert(FLT_EVAL_METHOD == 2, "doubles are not evaluated in the x87 unit");
  int main() { return 0; }
]=] VELMORA_I386_X87)
if(NOT VELMORA_I386_X87)
  message(FATAL_ERROR
    "A 32-bit build needs 32-bit longs and x87 evaluation (-m32 without "
    "-msse2/-mfpmath=sse); see CMakeFiles/CMakeError.log")
endif()

