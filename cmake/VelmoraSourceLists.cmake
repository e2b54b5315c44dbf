# Reads a list of sources, one per line relative to src/ ('#' starts a
# comment line), into <variable> as absolute paths; CMake configures again
# when the list changes.
include_guard(GLOBAL)

function(velmora_read_source_list variable list_file)
  file(STRINGS "${list_file}" lines)
  set(sources "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    list(APPEND sources "${PROJECT_SOURCE_DIR}/src/${line}")
  endforeach()
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${list_file}")
  set(${variable} ${sources} PARENT_SCOPE)
endfunction()
