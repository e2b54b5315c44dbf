# The MATLAB MEX file, only on request (-DVELMORA_MATLAB=ON): Velmora.<mexext>
# in ${CMAKE_BINARY_DIR}/matlab, built by FindMatlab's matlab_add_mex with
# the R2017b (separate complex) API and the compatible 32-bit array
# dimensions, MX_COMPAT_32, under which the array functions bind to their
# _700 entry points. matlab_add_mex links libmx and libmex and applies
# MATLAB's own export map, which keeps mexFunction under the node MEX.
# With MATLAB on 32-bit Linux the deliverable gets the per-class alpha rule.
# On macOS it is the bundle Velmora.mexmaci64 that loads libmx, libmex and
# libmat from its own directory (cmake/VelmoraMacBundle.cmake); 32-bit
# Windows has a build of its own (cmake/VelmoraW32.cmake).
# Untested here: the build machines have no MATLAB.

option(VELMORA_MATLAB "Build the MATLAB MEX file (needs MATLAB)" OFF)
if(NOT VELMORA_MATLAB)
  return()
endif()

find_package(Matlab REQUIRED COMPONENTS MX_LIBRARY MAT_LIBRARY)

# libut holds utIsInterruptPending, MATLAB's test for Ctrl-C (mex_host.cc);
# it sits beside libmx.
get_filename_component(_velmora_mx_dir "${Matlab_MX_LIBRARY}" DIRECTORY)
find_library(VELMORA_MATLAB_UT_LIBRARY NAMES ut libut
             HINTS "${_velmora_mx_dir}"
             NO_DEFAULT_PATH)
if(NOT VELMORA_MATLAB_UT_LIBRARY)
  message(FATAL_ERROR "MATLAB's libut (utIsInterruptPending) was not found beside ${Matlab_MX_LIBRARY}")
endif()

# A bundle on macOS, as MATLAB's mex makes there.
set(_velmora_mex_kind "")
if(APPLE)
  set(_velmora_mex_kind MODULE)
endif()
matlab_add_mex(
  NAME velmora_mex_matlab
  ${_velmora_mex_kind}
  OUTPUT_NAME Velmora
  SRC ${VELMORA_GATEWAY_SOURCES}
  LINK_TO velmora_core ${VELMORA_MATLAB_UT_LIBRARY}
  R2017b)
if(APPLE)
  include("${PROJECT_SOURCE_DIR}/cmake/VelmoraMacBundle.cmake")
  velmora_mac_bundle(velmora_mex_matlab)
endif()
target_include_directories(velmora_mex_matlab PRIVATE "${PROJECT_SOURCE_DIR}/src")
target_compile_definitions(velmora_mex_matlab PRIVATE MX_COMPAT_32)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  target_compile_definitions(velmora_mex_matlab PRIVATE VELMORA_PER_CLASS_ALPHA)
endif()
velmora_apply_flags(velmora_mex_matlab)
set_target_properties(velmora_mex_matlab PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/matlab"
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/matlab")

# VelmoraInfer.<mexext> beside it, from src/infer_gateway's source list and
# the inference library, the same way.
velmora_read_source_list(VELMORA_INFER_GATEWAY_SOURCES_MATLAB
                         "${PROJECT_SOURCE_DIR}/src/infer_gateway/infer_gateway_sources.txt")
matlab_add_mex(
  NAME velmora_infer_mex_matlab
  OUTPUT_NAME VelmoraInfer
  SRC ${VELMORA_INFER_GATEWAY_SOURCES_MATLAB}
  LINK_TO velmora_inference velmora_core
  R2017b)
target_include_directories(velmora_infer_mex_matlab PRIVATE "${PROJECT_SOURCE_DIR}/src")
target_compile_definitions(velmora_infer_mex_matlab PRIVATE MX_COMPAT_32)
velmora_apply_flags(velmora_infer_mex_matlab)
set_target_properties(velmora_infer_mex_matlab PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/matlab"
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/matlab")
