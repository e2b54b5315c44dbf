# The golden calls through Velmora.mexw32 under Wine (HOST, MEX_FILE) and
# through the Linux 32-bit x87 reference (REFERENCE), both under the x87
# precision control PRECISION: the same printed text and the same bits.
execute_process(COMMAND "${WINE}" "${HOST}" "${MEX_FILE}" golden ${PRECISION}
                OUTPUT_VARIABLE dll RESULT_VARIABLE dll_failed)
execute_process(COMMAND "${REFERENCE}" - golden ${PRECISION}
                OUTPUT_VARIABLE linux RESULT_VARIABLE linux_failed)
if(dll_failed OR linux_failed)
  message(FATAL_ERROR "the DLL's host gave ${dll_failed}, the reference ${linux_failed}")
endif()
string(REPLACE "\r\n" "\n" dll "${dll}")
if(NOT dll STREQUAL linux)
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/golden_dll_${PRECISION}.txt" "${dll}")
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/golden_linux_${PRECISION}.txt" "${linux}")
  message(FATAL_ERROR "precision ${PRECISION}: the DLL and the Linux x87 reference differ; see "
                      "golden_dll_${PRECISION}.txt and golden_linux_${PRECISION}.txt")
endif()
string(REGEX MATCHALL "case [a-z_0-9]+" cases "${dll}")
message(STATUS "precision ${PRECISION}: the same bits for ${cases}")
