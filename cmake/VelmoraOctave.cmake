# The Octave MEX files, built with `mkoctfile --mex` from the gateway
# sources and the static core (compiled with -fPIC):
#   octave/Velmora.mex         the joint block alpha rule (velmora_mex_octave)
#   octave-mexglx/Velmora.mex  the 32-bit Linux behaviour, per-class alpha
#                              (velmora_mex_octave_mexglx)
# Without mkoctfile the rest of the build goes on and the Octave tests are
# left out.

# The gateway's sources, listed once in src/gateway/gateway_sources.txt for
# every build of the MEX function (the MATLAB build, the stand-in builds of
# the tests and the fuzz targets, make_velmora.m).
include("${PROJECT_SOURCE_DIR}/cmake/VelmoraSourceLists.cmake")
velmora_read_source_list(VELMORA_GATEWAY_SOURCES
                         "${PROJECT_SOURCE_DIR}/src/gateway/gateway_sources.txt")
set(VELMORA_EXPORT_MAP "${PROJECT_SOURCE_DIR}/src/gateway/velmora_exports.map")

find_program(VELMORA_MKOCTFILE mkoctfile)
if(NOT VELMORA_MKOCTFILE)
  message(STATUS "mkoctfile not found: the Octave MEX files are not built")
  return()
endif()

option(VELMORA_OCTAVE_ASAN
       "Also build AddressSanitizer Octave MEX files and run the Octave tests on them"
       OFF)

# mkoctfile takes its compiler flags from the environment: the build type's
# flags plus the exact-arithmetic and warning flags of the rest of the build.
string(TOUPPER "${CMAKE_BUILD_TYPE}" _velmora_build_type)
set(VELMORA_MEX_CXXFLAGS
  ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${_velmora_build_type}} -std=c++17
  ${VELMORA_EXACT_FLAGS} ${VELMORA_WARNING_FLAGS})
string(REPLACE ";" " " VELMORA_MEX_CXXFLAGS "${VELMORA_MEX_CXXFLAGS}")

# Builds ${CMAKE_BINARY_DIR}/<folder>/Velmora.mex as target <target>, linked
# against the static core <core>. EXTRA_FLAGS are added to the compile and
# link commands, DEFINES to the compile commands.
function(velmora_add_octave_mex target folder core)
  cmake_parse_arguments(MEX "" "EXTRA_FLAGS" "DEFINES" ${ARGN})
  set(output_dir "${CMAKE_BINARY_DIR}/${folder}")
  set(output "${output_dir}/Velmora.mex")
  set(sources ${VELMORA_GATEWAY_SOURCES})
  list(TRANSFORM MEX_DEFINES PREPEND "-D" OUTPUT_VARIABLE defines)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/*.h")
  # mkoctfile puts CXXFLAGS on its link command too.
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${output_dir}"
    COMMAND "${CMAKE_COMMAND}" -E env
            "CXXFLAGS=${VELMORA_MEX_CXXFLAGS} ${MEX_EXTRA_FLAGS}"
            "XTRA_CXXFLAGS=-pthread"
            "${VELMORA_MKOCTFILE}" --mex -o "${output}"
            "-I${PROJECT_SOURCE_DIR}/src" ${defines} ${sources}
            "$<TARGET_FILE:${core}>"
            "-Wl,--version-script=${VELMORA_EXPORT_MAP}"
    DEPENDS ${sources} ${headers} "${VELMORA_EXPORT_MAP}" ${core}
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
    COMMENT "Building the Octave MEX file ${folder}/Velmora.mex"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${output}")
  set_target_properties(${target} PROPERTIES VELMORA_MEX_FILE "${output}")
endfunction()

velmora_add_octave_mex(velmora_mex_octave octave velmora_core)
velmora_add_octave_mex(velmora_mex_octave_mexglx octave-mexglx velmora_core
                       DEFINES VELMORA_PER_CLASS_ALPHA)

# AddressSanitizer builds of both, for running the Octave tests under
# LD_PRELOAD of libasan: octave-asan/ and octave-asan-mexglx/.
if(VELMORA_OCTAVE_ASAN)
  set(VELMORA_ASAN_FLAGS "-fsanitize=address -fno-omit-frame-pointer -g")
  velmora_add_core(velmora_core_asan "${VELMORA_ASAN_FLAGS}")
  velmora_add_octave_mex(velmora_mex_octave_asan octave-asan velmora_core_asan
                         EXTRA_FLAGS "${VELMORA_ASAN_FLAGS}")
  velmora_add_octave_mex(velmora_mex_octave_asan_mexglx octave-asan-mexglx
                         velmora_core_asan EXTRA_FLAGS "${VELMORA_ASAN_FLAGS}"
                         DEFINES VELMORA_PER_CLASS_ALPHA)
endif()
