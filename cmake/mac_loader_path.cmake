# Rewrites the install names of MATLAB's libraries recorded in a bundle
# (BUNDLE) to @loader_path/<library>, so that the bundle loads them from
# its own directory, and checks the result: libmx, libmex and libmat
# recorded, each from @loader_path. OTOOL and INSTALL_NAME_TOOL are the
# tools (cmake/VelmoraMacBundle.cmake; tests/macos runs it on stand-ins).
cmake_minimum_required(VERSION 3.25)
set(matlab_libraries libmx libmex libmat libut)

function(recorded_libraries out)
  execute_process(COMMAND "${OTOOL}" -L "${BUNDLE}" OUTPUT_VARIABLE listing
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${OTOOL} -L ${BUNDLE} failed")
  endif()
  string(REGEX MATCHALL "\n[ \t]+[^ \t\n]+" names "${listing}")
  list(TRANSFORM names STRIP)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

recorded_libraries(before)
foreach(name ${before})
  get_filename_component(file "${name}" NAME)
  string(REGEX REPLACE "\\.dylib$" "" library "${file}")
  if(library IN_LIST matlab_libraries AND NOT name STREQUAL "@loader_path/${file}")
    execute_process(COMMAND "${INSTALL_NAME_TOOL}" -change "${name}" "@loader_path/${file}"
                            "${BUNDLE}"
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${INSTALL_NAME_TOOL} -change ${name} failed on ${BUNDLE}")
    endif()
  endif()
endforeach()

recorded_libraries(after)
foreach(library libmx libmex libmat)
  if(NOT "@loader_path/${library}.dylib" IN_LIST after)
    message(FATAL_ERROR "${BUNDLE} does not load ${library}.dylib from its own directory: ${after}")
  endif()
endforeach()
foreach(name ${after})
  get_filename_component(file "${name}" NAME)
  string(REGEX REPLACE "\\.dylib$" "" library "${file}")
  if(library IN_LIST matlab_libraries AND NOT name STREQUAL "@loader_path/${file}")
    message(FATAL_ERROR "${BUNDLE} still loads ${name}")
  endif()
endforeach()
