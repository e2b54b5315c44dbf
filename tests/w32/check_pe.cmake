# Velmora.mexw32 (MEX_FILE) is a PE32 DLL for i386 whose one export is
# mexFunction and which imports from libmx.dll and libmex.dll exactly the
# functions listed in DEF_DIR/libmx.def and libmex.def.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${OBJDUMP}" -p "${MEX_FILE}" OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} -p ${MEX_FILE} failed")
endif()
if(NOT dump MATCHES "file format pei-i386" OR NOT dump MATCHES "\n\tDLL\n"
   OR NOT dump MATCHES "\n\t32 bit words\n")
  message(FATAL_ERROR "${MEX_FILE} is not a PE32 i386 DLL:\n${dump}")
endif()

# The export table: [Ordinal/Name Pointer] Table lines.
string(REGEX MATCH "\n\\[Ordinal/Name Pointer\\] Table\n((\t\\[[ 0-9]+\\][^\n]*\n)*)" exports "${dump}")
string(REGEX MATCHALL "\\] [A-Za-z_0-9@]+" names "${CMAKE_MATCH_1}")
if(NOT names STREQUAL "] mexFunction")
  message(FATAL_ERROR "${MEX_FILE} exports ${names}, not mexFunction alone")
endif()

# Each DLL's imports: the lines after "DLL Name: X" up to the blank line.
foreach(library libmx libmex)
  string(REGEX MATCH "DLL Name: ${library}\\.dll\n[^\n]*\n((\t[^\n]+\n)*)" block "${dump}")
  if(NOT block)
    message(FATAL_ERROR "${MEX_FILE} imports nothing from ${library}.dll")
  endif()
  string(REGEX MATCHALL "[A-Za-z_0-9]+\n" imported "${CMAKE_MATCH_1}")
  list(TRANSFORM imported STRIP)
  list(SORT imported)
  file(STRINGS "${DEF_DIR}/${library}.def" listed REGEX "^  [A-Za-z_0-9]+$")
  string(REPLACE " " "" listed "${listed}")
  list(SORT listed)
  if(NOT imported STREQUAL listed)
    message(FATAL_ERROR "${library}.dll: imported ${imported}, listed ${listed}")
  endif()
endforeach()
string(REGEX MATCHALL "DLL Name: [^\n]+" dlls "${dump}")
message(STATUS "${MEX_FILE}: exports mexFunction; ${dlls}")
