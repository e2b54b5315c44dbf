# Libraries that let the tests of tests/reliability and the fuzz targets of
# fuzz/ drive the gateway and the tool's readers in-process:
#   velmora_add_gateway_for_testing(name core [flags...])
#     the gateway's own sources, built against the MEX stand-in of
#     tests/reliability/mex_for_testing instead of MATLAB's or Octave's;
#   velmora_add_cli_library(name core host [flags...])
#     every source of the `velmora` tool but its main(), over the given
#     core and standalone host.
# The flags are added to the compile options (the fuzz build passes its
# instrumentation there).
include_guard(GLOBAL)

set(VELMORA_MEX_FOR_TESTING_DIR "${PROJECT_SOURCE_DIR}/tests/reliability/mex_for_testing")

function(velmora_add_gateway_for_testing name core)
  add_library(${name} STATIC ${VELMORA_GATEWAY_SOURCES}
              "${VELMORA_MEX_FOR_TESTING_DIR}/mex_for_testing.cc")
  target_include_directories(${name} PUBLIC "${VELMORA_MEX_FOR_TESTING_DIR}"
                                            "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${core})
  velmora_apply_flags(${name})
  target_compile_options(${name} PRIVATE ${ARGN})
endfunction()

function(velmora_add_cli_library name core host)
  # The tool uses the inference library (velmora infer, evaluate); its
  # sources are compiled here against the given core.
  set(sources ${VELMORA_CLI_SOURCES} ${VELMORA_INFERENCE_SOURCES})
  list(FILTER sources EXCLUDE REGEX "/src/cli/main\\.cc$")
  # The report's entries as a build without the report has them, so that
  # the library links whole.
  list(APPEND sources "${PROJECT_SOURCE_DIR}/src/cli/report/report_not_built.cc")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${core} ${host} velmora_diagnostics velmora_modelfile
                                       CLI11::CLI11
                                       nlohmann_json::nlohmann_json
                                       PkgConfig::MATIO PkgConfig::HDF5 ZLIB::ZLIB PkgConfig::PCRE2)
  target_compile_definitions(${name} PRIVATE VELMORA_VERSION="${PROJECT_VERSION}")
  velmora_apply_flags(${name})
  target_compile_options(${name} PRIVATE ${ARGN})
endfunction()
