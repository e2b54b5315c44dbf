# The Linux references of Velmora.mexw32: the gateway's sources with the
# joint rule and the test doubles of libmx and libmex (tests/w32), built as
# one console host, velmora_mex_host_reference, against the MEX interface
# of src/gateway/w32/mex.h; in the 32-bit tree (build-m32) it computes in
# the x87 unit, in a 64-bit one (-DVELMORA_MEX_REFERENCE_ONLY=ON) in SSE2
# as the 64-bit deliverable does. tests/w32 compares their printed text
# and result bits with those of the DLL under Wine, for each x87 precision
# control.
include("${PROJECT_SOURCE_DIR}/cmake/VelmoraSourceLists.cmake")
velmora_read_source_list(VELMORA_GATEWAY_SOURCES
                         "${PROJECT_SOURCE_DIR}/src/gateway/gateway_sources.txt")
# velmora_mex_host_reference_stored_log takes log's result rounded to a double,
# as the DLL's stored-log build does (tests/w32/stored_log.cc).
set(_velmora_w32_tests "${PROJECT_SOURCE_DIR}/tests/w32")
foreach(name velmora_mex_host_reference velmora_mex_host_reference_stored_log)
  add_executable(${name}
    "${_velmora_w32_tests}/mex_host.cc"
    "${_velmora_w32_tests}/libmx_double.cc"
    "${_velmora_w32_tests}/libmex_double.cc"
    ${VELMORA_GATEWAY_SOURCES})
  target_include_directories(${name} BEFORE PRIVATE
    "${PROJECT_SOURCE_DIR}/src/gateway/w32" "${_velmora_w32_tests}" "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PRIVATE velmora_core)
  velmora_apply_flags(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
endforeach()
target_sources(velmora_mex_host_reference_stored_log PRIVATE "${_velmora_w32_tests}/stored_log.cc")
target_link_options(velmora_mex_host_reference_stored_log PRIVATE -Wl,--wrap=log)
