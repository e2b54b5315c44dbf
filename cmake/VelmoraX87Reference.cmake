# The Linux 32-bit x87 reference of Velmora.mexw32: the gateway's sources
# with the joint rule and the test doubles of libmx and libmex
# (tests/w32), built as one console host, velmora_mex_host_x87, against
# the MEX interface of src/gateway/w32/mex.h. tests/w32 compares its
# printed text and result bits with those of the DLL under Wine, for each
# x87 precision control.
include("${PROJECT_SOURCE_DIR}/cmake/VelmoraSourceLists.cmake")
velmora_read_source_list(VELMORA_GATEWAY_SOURCES
                         "${PROJECT_SOURCE_DIR}/src/gateway/gateway_sources.txt")
set(_velmora_w32_tests "${PROJECT_SOURCE_DIR}/tests/w32")
add_executable(velmora_mex_host_x87
  "${_velmora_w32_tests}/mex_host.cc"
  "${_velmora_w32_tests}/libmx_double.cc"
  "${_velmora_w32_tests}/libmex_double.cc"
  ${VELMORA_GATEWAY_SOURCES})
target_include_directories(velmora_mex_host_x87 BEFORE PRIVATE
  "${PROJECT_SOURCE_DIR}/src/gateway/w32" "${_velmora_w32_tests}" "${PROJECT_SOURCE_DIR}/src")
target_link_libraries(velmora_mex_host_x87 PRIVATE velmora_core)
velmora_apply_flags(velmora_mex_host_x87)
