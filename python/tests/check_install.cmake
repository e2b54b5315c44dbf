# The install of the Python package: `cmake --install BUILD --component
# python` into the staging folder DEST (as DESTDIR), then a fit through
# the installed package, imported from there and nowhere else.
file(REMOVE_RECURSE "${DEST}")
set(ENV{DESTDIR} "${DEST}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --component python
                RESULT_VARIABLE status)
if(status)
  message(FATAL_ERROR "cmake --install --component python failed")
endif()
file(GLOB_RECURSE installed "${DEST}/*__init__.py")
list(LENGTH installed count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the install holds ${count} velmora packages: ${installed}")
endif()
get_filename_component(package "${installed}" DIRECTORY)
get_filename_component(site "${package}" DIRECTORY)
set(ENV{PYTHONPATH} "${site}")
execute_process(
  COMMAND "${PYTHON}" -c "import velmora; assert velmora.__file__.startswith('${site}/'), velmora.__file__; r = velmora.fit_arrays([0, 1, 1], [0, 0, 1], [0, 0], [2], 2, 2, [[0.5, 0.5]], 0.1, 3, 1, 1, 1); print(len(r.phi), r.loglik.size)"
  WORKING_DIRECTORY "${DEST}" OUTPUT_VARIABLE output RESULT_VARIABLE status)
if(status OR NOT output STREQUAL "1 3\n")
  message(FATAL_ERROR "the installed package did not fit: ${output}")
endif()
