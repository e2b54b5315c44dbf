# The 32-bit Windows build (cmake/toolchain-mingw-i686.cmake), in
# build-w32: the core at -O2 and -O0 with its numeric, golden and sampler
# unit tests, and the deliverable Velmora.mexw32 (the joint rule, in the
# x87 unit), with the test doubles of libmx.dll and libmex.dll and the
# console host that loads it. Every program runs under Wine
# (CMAKE_CROSSCOMPILING_EMULATOR); everything lands in the build folder's
# top, where Windows looks for a program's DLLs.
include("${PROJECT_SOURCE_DIR}/cmake/VelmoraX87Check.cmake")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")

velmora_add_core(velmora_core "")
velmora_add_core(velmora_core_O0 "-O0")
velmora_add_standalone_host(velmora_standalone_host)

# The import libraries of MATLAB's two libraries, made from .def files that
# list exactly the functions the gateway calls (src/gateway/w32).
set(_velmora_w32_api "${PROJECT_SOURCE_DIR}/src/gateway/w32")
find_program(VELMORA_DLLTOOL NAMES ${CMAKE_DLLTOOL} i686-w64-mingw32-dlltool REQUIRED)
foreach(library libmx libmex)
  set(import "${CMAKE_BINARY_DIR}/import/${library}.a")
  add_custom_command(
    OUTPUT "${import}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/import"
    COMMAND "${VELMORA_DLLTOOL}" --machine i386 --input-def "${_velmora_w32_api}/${library}.def"
            --dllname ${library}.dll --output-lib "${import}"
    DEPENDS "${_velmora_w32_api}/${library}.def"
    COMMENT "Making the import library of ${library}.dll"
    VERBATIM)
  add_custom_target(velmora_${library}_import DEPENDS "${import}")
  add_library(velmora::${library} STATIC IMPORTED)
  set_target_properties(velmora::${library} PROPERTIES IMPORTED_LOCATION "${import}")
  add_dependencies(velmora::${library} velmora_${library}_import)
endforeach()

# Velmora.mexw32: the gateway and the core, exporting mexFunction alone.
velmora_read_source_list(VELMORA_GATEWAY_SOURCES
                         "${PROJECT_SOURCE_DIR}/src/gateway/gateway_sources.txt")
add_library(velmora_mexw32 SHARED ${VELMORA_GATEWAY_SOURCES})
target_include_directories(velmora_mexw32 BEFORE PRIVATE "${_velmora_w32_api}")
target_link_libraries(velmora_mexw32 PRIVATE velmora_core velmora::libmx velmora::libmex)
velmora_apply_flags(velmora_mexw32)
set_target_properties(velmora_mexw32 PROPERTIES OUTPUT_NAME Velmora PREFIX "" SUFFIX ".mexw32")

# For the tests alone: the same DLL with log's result rounded to a double
# (tests/w32/stored_log.cc, by -Wl,--wrap=log), in stored-log/.
add_library(velmora_mexw32_stored_log SHARED ${VELMORA_GATEWAY_SOURCES}
                                             "${PROJECT_SOURCE_DIR}/tests/w32/stored_log.cc")
target_include_directories(velmora_mexw32_stored_log BEFORE PRIVATE "${_velmora_w32_api}")
target_link_libraries(velmora_mexw32_stored_log PRIVATE velmora_core velmora::libmx
                                                        velmora::libmex)
target_link_options(velmora_mexw32_stored_log PRIVATE -Wl,--wrap=log)
velmora_apply_flags(velmora_mexw32_stored_log)
set_target_properties(velmora_mexw32_stored_log PROPERTIES
  OUTPUT_NAME Velmora PREFIX "" SUFFIX ".mexw32"
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/stored-log"
  ARCHIVE_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/stored-log")

if(NOT VELMORA_GOOGLETEST_SOURCES)
  message(FATAL_ERROR
    "The 32-bit Windows build needs the GoogleTest sources (Debian's googletest "
    "package, /usr/src/googletest): set VELMORA_GOOGLETEST_SOURCES")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "GoogleMock is not used" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "Nothing is installed" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "GoogleTest on Windows threads" FORCE)
add_subdirectory("${VELMORA_GOOGLETEST_SOURCES}" googletest EXCLUDE_FROM_ALL SYSTEM)

enable_testing()
add_subdirectory(tests/w32)
