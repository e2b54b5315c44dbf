# cmake/mac_loader_path.cmake on stand-ins of otool and install_name_tool
# (TOOLS): MATLAB's libraries, whatever install names they came with, end
# up loaded from @loader_path and the system's stay as they were; a bundle
# without libmat is refused. WORK is a scratch folder.
cmake_minimum_required(VERSION 3.25)
function(run_rewrite bundle result)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DBUNDLE=${bundle}
                          -DOTOOL=${TOOLS}/fake_otool.sh
                          -DINSTALL_NAME_TOOL=${TOOLS}/fake_install_name_tool.sh
                          -P "${SCRIPT}"
                  RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE errors)
  set(${result} "${failed}" PARENT_SCOPE)
  # CMake wraps the message's lines where it likes.
  string(REGEX REPLACE "[ \t\n]+" " " errors "${errors}")
  set(errors "${errors}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY "${WORK}")
set(bundle "${WORK}/Velmora.mexmaci64")
file(WRITE "${bundle}" "@rpath/libmx.dylib
/Applications/MATLAB_R2019b.app/bin/maci64/libmex.dylib
@rpath/libmat.dylib
@loader_path/libut.dylib
/usr/lib/libc++.1.dylib
/usr/lib/libSystem.B.dylib
")
run_rewrite("${bundle}" failed)
if(failed)
  message(FATAL_ERROR "the rewrite failed: ${errors}")
endif()
file(READ "${bundle}" rewritten)
set(expected "@loader_path/libmx.dylib
@loader_path/libmex.dylib
@loader_path/libmat.dylib
@loader_path/libut.dylib
/usr/lib/libc++.1.dylib
/usr/lib/libSystem.B.dylib
")
if(NOT rewritten STREQUAL expected)
  message(FATAL_ERROR "rewritten to:\n${rewritten}")
endif()

file(WRITE "${bundle}" "@rpath/libmx.dylib\n@rpath/libmex.dylib\n/usr/lib/libSystem.B.dylib\n")
run_rewrite("${bundle}" failed)
if(NOT failed OR NOT errors MATCHES "does not load libmat\\.dylib")
  message(FATAL_ERROR "a bundle without libmat passed: ${errors}")
endif()
