# Whether the tests and the benchmarks are built: VELMORA_BUILD_TESTS and
# VELMORA_BUILD_BENCH are ON (built; their packages are then required, as
# the find_package calls of tests/ and bench/ ask), OFF, or AUTO (built
# when their packages are found, else left out with a line saying what is
# missing and how to get it).

function(velmora_tests_wanted result)
  if(NOT VELMORA_BUILD_TESTS STREQUAL "AUTO")
    set(${result} ${VELMORA_BUILD_TESTS} PARENT_SCOPE)
    return()
  endif()
  find_package(GTest QUIET)
  find_package(Boost QUIET)
  find_package(Python3 QUIET COMPONENTS Interpreter)
  set(missing "")
  if(NOT GTest_FOUND)
    list(APPEND missing "GoogleTest")
  endif()
  if(NOT Boost_FOUND)
    list(APPEND missing "Boost")
  endif()
  if(NOT Python3_FOUND)
    list(APPEND missing "Python 3")
  endif()
  if(missing)
    list(JOIN missing ", " missing)
    message(STATUS "Not found: ${missing}; the tests are left out "
                   "(tools/setup-deps.sh test installs what they need)")
    set(${result} OFF PARENT_SCOPE)
  else()
    set(${result} ON PARENT_SCOPE)
  endif()
endfunction()

function(velmora_bench_wanted result)
  if(NOT VELMORA_BUILD_BENCH STREQUAL "AUTO")
    set(${result} ${VELMORA_BUILD_BENCH} PARENT_SCOPE)
    return()
  endif()
  find_package(benchmark QUIET)
  if(benchmark_FOUND)
    set(${result} ON PARENT_SCOPE)
  else()
    message(STATUS "Not found: Google Benchmark; the benchmarks are left out "
                   "(tools/setup-deps.sh test installs it)")
    set(${result} OFF PARENT_SCOPE)
  endif()
endfunction()
