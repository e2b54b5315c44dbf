# The report of a fit: the library velmora::report (src/report), which
# computes the report's JSON from plain vectors and wraps it in the page,
# and report_fixture (tools/), which writes the report of a synthetic model.
# The page's template, with Vega and the page's script inlined, becomes a
# C++ source at build time (report/embed_page.py). Eigen (the classical
# scaling) and nlohmann-json come from the system; Vega is vendored in
# third_party/vega, pinned by version and SHA-256.
# Without Eigen or Python 3 the report, its tests and benchmarks are left
# out, and the rest builds as before.
find_package(Eigen3 3.3 QUIET NO_MODULE)
find_package(Python3 QUIET COMPONENTS Interpreter)
if(NOT Eigen3_FOUND OR NOT Python3_Interpreter_FOUND)
  message(STATUS "The report (src/report, tests/report) is left out: it needs "
                 "Eigen (libeigen3-dev) and Python 3")
  # The tool says so where a report is asked for.
  target_sources(velmora_cli PRIVATE "${PROJECT_SOURCE_DIR}/src/cli/report/report_not_built.cc")
  set(VELMORA_REPORT_BUILT OFF)
  return()
endif()
set(VELMORA_REPORT_BUILT ON)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)

set(VELMORA_VEGA_VERSION 6.4.0)
set(VELMORA_VEGA_SHA256 0713a6b3c55a7440c13c3f196cf2592d404a8ee5c472b3b58fa03abe85bf8158)
set(VELMORA_VEGA_JS "${PROJECT_SOURCE_DIR}/third_party/vega/vega.min.js")
file(SHA256 "${VELMORA_VEGA_JS}" vega_sha256)
if(NOT vega_sha256 STREQUAL VELMORA_VEGA_SHA256)
  message(FATAL_ERROR "${VELMORA_VEGA_JS} is not Vega ${VELMORA_VEGA_VERSION} as pinned here "
                      "(SHA-256 ${vega_sha256}); see third_party/vega/README.md")
endif()

set(report_template "${PROJECT_SOURCE_DIR}/report/page/report.html")
set(report_script "${PROJECT_SOURCE_DIR}/report/page/report.js")
set(report_embedder "${PROJECT_SOURCE_DIR}/report/embed_page.py")
set(report_page_source "${CMAKE_CURRENT_BINARY_DIR}/report/report_page_template.cc")
add_custom_command(
  OUTPUT "${report_page_source}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/report"
  COMMAND Python3::Interpreter "${report_embedder}" "${report_template}" "${report_script}"
          "${VELMORA_VEGA_JS}" "${VELMORA_VEGA_VERSION}" "${report_page_source}"
  DEPENDS "${report_embedder}" "${report_template}" "${report_script}" "${VELMORA_VEGA_JS}"
  COMMENT "Inlining Vega ${VELMORA_VEGA_VERSION} and the page's script into the report page"
  VERBATIM)

set(VELMORA_REPORT_SOURCES
  src/report/sparse_topics.cc
  src/report/topic_distances.cc
  src/report/classical_scaling.cc
  src/report/relevance.cc
  src/report/topic_shares.cc
  src/report/word_weights.cc
  src/report/document_list.cc
  src/report/compact_numbers.cc
  src/report/input_checks.cc
  src/report/report_json.cc
  src/report/report_page.cc
)
list(TRANSFORM VELMORA_REPORT_SOURCES PREPEND "${PROJECT_SOURCE_DIR}/")

add_library(velmora_report STATIC ${VELMORA_REPORT_SOURCES} "${report_page_source}")
add_library(velmora::report ALIAS velmora_report)
target_include_directories(velmora_report PUBLIC "${PROJECT_SOURCE_DIR}/src")
target_link_libraries(velmora_report PRIVATE Eigen3::Eigen nlohmann_json::nlohmann_json
                                             Threads::Threads)
velmora_apply_flags(velmora_report)

add_executable(report_fixture tools/report_fixture.cc tools/synthetic_model.cc)
target_include_directories(report_fixture PRIVATE "${PROJECT_SOURCE_DIR}/tools")
target_link_libraries(report_fixture PRIVATE velmora::report CLI11::CLI11)
velmora_apply_flags(report_fixture)

# The tool's report: `velmora fit` writes report.html, `velmora report`
# writes it from a model directory (src/cli/report).
target_sources(velmora_cli PRIVATE
  "${PROJECT_SOURCE_DIR}/src/cli/report/model_report_inputs.cc"
  "${PROJECT_SOURCE_DIR}/src/cli/report/fit_report_means.cc"
  "${PROJECT_SOURCE_DIR}/src/cli/report/report_file.cc"
  "${PROJECT_SOURCE_DIR}/src/cli/report/report_command.cc")
target_link_libraries(velmora_cli PUBLIC velmora::report)
