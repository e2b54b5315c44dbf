# The Octave MEX file octave/VelmoraInfer.mex (target
# velmora_infer_mex_octave), built with `mkoctfile --mex` from the sources
# of src/infer_gateway/infer_gateway_sources.txt and the static inference
# and core libraries (compiled with -fPIC), beside octave/Velmora.mex.
# It needs cmake/VelmoraOctave.cmake first, for mkoctfile and its flags.
if(NOT VELMORA_MKOCTFILE)
  return()
endif()
velmora_read_source_list(VELMORA_INFER_GATEWAY_SOURCES
                         "${PROJECT_SOURCE_DIR}/src/infer_gateway/infer_gateway_sources.txt")

set(_velmora_infer_output_dir "${CMAKE_BINARY_DIR}/octave")
set(_velmora_infer_output "${_velmora_infer_output_dir}/VelmoraInfer.mex")
file(GLOB_RECURSE _velmora_infer_headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/*.h")
add_custom_command(
  OUTPUT "${_velmora_infer_output}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${_velmora_infer_output_dir}"
  COMMAND "${CMAKE_COMMAND}" -E env
          "CXXFLAGS=${VELMORA_MEX_CXXFLAGS}"
          "XTRA_CXXFLAGS=-pthread"
          "${VELMORA_MKOCTFILE}" --mex -o "${_velmora_infer_output}"
          "-I${PROJECT_SOURCE_DIR}/src" ${VELMORA_INFER_GATEWAY_SOURCES}
          "$<TARGET_FILE:velmora_inference>" "$<TARGET_FILE:velmora_core>"
          "-Wl,--version-script=${VELMORA_EXPORT_MAP}"
  DEPENDS ${VELMORA_INFER_GATEWAY_SOURCES} ${_velmora_infer_headers} "${VELMORA_EXPORT_MAP}"
          velmora_inference velmora_core
  WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
  COMMENT "Building the Octave MEX file octave/VelmoraInfer.mex"
  VERBATIM)
add_custom_target(velmora_infer_mex_octave ALL DEPENDS "${_velmora_infer_output}")
set_target_properties(velmora_infer_mex_octave PROPERTIES
  VELMORA_MEX_FILE "${_velmora_infer_output}")
