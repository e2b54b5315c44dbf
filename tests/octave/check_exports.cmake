# Checks that a MEX file's dynamic symbol table defines mexFunction under
# the version node MEX and nothing else (the node's own symbol aside).
#   cmake -DREADELF=<readelf> -DMEX_FILE=<file> -P check_exports.cmake
execute_process(COMMAND "${READELF}" --dyn-syms --wide "${MEX_FILE}"
                OUTPUT_VARIABLE table RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${MEX_FILE}")
endif()

# Columns: Num: Value Size Type Bind Vis Ndx Name
string(REPLACE "\n" ";" lines "${table}")
set(defined "")
foreach(line IN LISTS lines)
  if(line MATCHES "^ *[0-9]+: +[0-9a-f]+ +[0-9]+ +[A-Z_]+ +[A-Z_]+ +[A-Z_]+ +([A-Z0-9_]+) +(.+)$")
    set(section "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    if(NOT section STREQUAL "UND" AND NOT (section STREQUAL "ABS" AND name STREQUAL "MEX"))
      list(APPEND defined "${name}")
    endif()
  endif()
endforeach()

if(NOT defined STREQUAL "mexFunction@@MEX")
  message(FATAL_ERROR "${MEX_FILE} exports [${defined}] instead of only mexFunction@@MEX")
endif()
message(STATUS "${MEX_FILE} exports only mexFunction@@MEX")
