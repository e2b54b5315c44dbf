# The convergence diagnostics of many chains: the split R-hat of a trace,
# the Jensen-Shannon distance and the matching of topics between fits.
# Plain C++, host-independent, apart from the core (the MEX file does not
# need it).
add_library(velmora_diagnostics STATIC
  "${PROJECT_SOURCE_DIR}/src/diagnostics/rhat.cc"
  "${PROJECT_SOURCE_DIR}/src/diagnostics/jensen_shannon.cc"
  "${PROJECT_SOURCE_DIR}/src/diagnostics/assignment.cc"
  "${PROJECT_SOURCE_DIR}/src/diagnostics/topic_matching.cc")
target_include_directories(velmora_diagnostics PUBLIC "${PROJECT_SOURCE_DIR}/src")
velmora_apply_flags(velmora_diagnostics)
add_library(velmora::diagnostics ALIAS velmora_diagnostics)
