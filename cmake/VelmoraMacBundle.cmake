# Velmora.mexmaci64 for 64-bit macOS on Intel (cmake/VelmoraMatlab.cmake):
# a bundle (a MODULE library, ld64's -bundle) that records MATLAB's libmx,
# libmex and libmat, and libut for the interrupt test, as needed and loads
# each from the bundle's own directory. MATLAB's libraries carry install
# names of their own (@rpath/libmx.dylib in recent releases, absolute paths
# in old ones), which ld64 copies into the bundle; after the link
# cmake/mac_loader_path.cmake rewrites each of them to
# @loader_path/<library> with install_name_tool, and fails if one is left
# or libmat is missing. Untested on a Mac here: no macOS toolchain or SDK
# is at hand; tests/macos checks the rewrite against stand-ins of otool
# and install_name_tool.

# Links libmat, which nothing calls, so that ld64 records it among the
# bundle's libraries as MATLAB's Mac MEX files record it; then rewrites
# the install names after every link.
function(velmora_mac_bundle target)
  target_link_libraries(${target} PRIVATE "${Matlab_MAT_LIBRARY}")
  find_program(VELMORA_OTOOL otool REQUIRED)
  find_program(VELMORA_INSTALL_NAME_TOOL install_name_tool REQUIRED)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -DBUNDLE=$<TARGET_FILE:${target}>
            -DOTOOL=${VELMORA_OTOOL} -DINSTALL_NAME_TOOL=${VELMORA_INSTALL_NAME_TOOL}
            -P "${PROJECT_SOURCE_DIR}/cmake/mac_loader_path.cmake"
    COMMENT "Loading MATLAB's libraries of ${target} from its own directory"
    VERBATIM)
endfunction()
