# The host-independent core (numeric support, the host layer and the
# sampler) and the standalone host, each a static library. The core's
# sources are listed once, in src/core_sources.txt, which make_velmora.m
# reads too.
include("${PROJECT_SOURCE_DIR}/cmake/VelmoraSourceLists.cmake")
velmora_read_source_list(VELMORA_CORE_SOURCES "${PROJECT_SOURCE_DIR}/src/core_sources.txt")

# The fast joint alpha step runs its parts on threads.
find_package(Threads REQUIRED)

# Adds a static library of the core; extra_flags (for example "-O0") are
# appended after the build type's flags so that they win.
function(velmora_add_core name extra_flags)
  add_library(${name} STATIC ${VELMORA_CORE_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC Threads::Threads)
  velmora_apply_flags(${name})
  if(extra_flags)
    separate_arguments(flags UNIX_COMMAND "${extra_flags}")
    target_compile_options(${name} PRIVATE ${flags})
  endif()
endfunction()

# Adds a static library of StandaloneHost, the host of the tool, the tests
# and the benchmarks (memory from the C library, text to a stream or a
# string). It needs only the host layer's header; the MEX files do not
# link it.
function(velmora_add_standalone_host name)
  add_library(${name} STATIC "${PROJECT_SOURCE_DIR}/src/standalone_host/standalone_host.cc")
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  velmora_apply_flags(${name})
  target_compile_options(${name} PRIVATE ${ARGN})
endfunction()
