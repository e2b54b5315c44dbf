# The sanitizer build (VELMORA_SANITIZE=ON, in its own build directory):
# every target, the Octave MEX files included, is compiled and linked with
# AddressSanitizer and UndefinedBehaviorSanitizer. A report of either ends
# the process with an error, so it fails the test that ran it; nothing of
# our own code is suppressed.
#
# Deliberately left out: float-divide-by-zero, since a 0/0 or x/0 gives the
# NaN or infinity the sampler defines (a class without documents, a
# document without tokens and a zero class vector). float-cast-overflow is
# added: a double outside the int range must never reach an int conversion.
option(VELMORA_SANITIZE
       "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer"
       OFF)

if(VELMORA_SANITIZE)
  set(VELMORA_SANITIZE_FLAGS
      "-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer -g")
  # In CMAKE_CXX_FLAGS rather than per target: the Octave MEX files are
  # built by mkoctfile from these flags, and CMake passes them to every link.
  string(APPEND CMAKE_CXX_FLAGS " ${VELMORA_SANITIZE_FLAGS}")
  # GCC's instrumentation makes -Wmaybe-uninitialized fire inside
  # libstdc++'s <regex> (reached through GoogleTest); the normal build keeps
  # the warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    string(APPEND CMAKE_CXX_FLAGS " -Wno-maybe-uninitialized")
  endif()
  string(APPEND CMAKE_EXE_LINKER_FLAGS " ${VELMORA_SANITIZE_FLAGS}")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${VELMORA_SANITIZE_FLAGS}")
endif()
