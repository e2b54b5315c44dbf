# The Python package `velmora`: the extension module velmora._velmora
# (pybind11) over the C++ interface, and the pure-Python layer of
# python/velmora, assembled in build/python/velmora so that
# PYTHONPATH=build/python imports it. VELMORA_PYTHON: AUTO (built where
# pybind11 and a Python with numpy are found), ON (required) or OFF.
#
# The Python is Debian's /usr/bin/python3 by default (Python_EXECUTABLE
# chooses another): its numpy, scipy and pytest are Debian's packages.
# The search uses FindPython's Python_ names, so it leaves the Python3_
# ones of the tool's tests as they are.
set(VELMORA_PYTHON AUTO CACHE STRING "Build the Python package: AUTO, ON or OFF")
set_property(CACHE VELMORA_PYTHON PROPERTY STRINGS AUTO ON OFF)

function(velmora_find_python found)
  set(${found} OFF PARENT_SCOPE)
  if(VELMORA_PYTHON STREQUAL "OFF")
    return()
  endif()
  # Python is not instrumented: an instrumented module would need the
  # sanitizer runtime preloaded into it, and the interrupt test's memory
  # figures mean nothing beside the sanitizer's quarantine.
  if(VELMORA_SANITIZE AND VELMORA_PYTHON STREQUAL "AUTO")
    message(STATUS "The Python package is left out of the sanitizer build")
    return()
  endif()
  if(NOT Python_EXECUTABLE AND EXISTS /usr/bin/python3)
    set(Python_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The Python of the velmora package")
  endif()
  set(required "")
  if(VELMORA_PYTHON STREQUAL "ON")
    set(required REQUIRED)
  endif()
  # numpy is not needed to build: pybind11 reaches numpy's arrays at run
  # time, so a Python without numpy (an isolated pip build's) builds too.
  find_package(Python 3.7 ${required} QUIET COMPONENTS Interpreter Development.Module)
  set(PYBIND11_FINDPYTHON ON)
  find_package(pybind11 2.6 CONFIG ${required} QUIET)
  if(Python_FOUND AND pybind11_FOUND)
    set(${found} ON PARENT_SCOPE)
  else()
    message(STATUS "Not found: pybind11 or a Python 3 with its headers; the Python package "
                   "is left out (tools/setup-deps.sh test installs pybind11-dev, "
                   "python3-pybind11 and python3-numpy)")
  endif()
endfunction()

velmora_find_python(VELMORA_PYTHON_ON)
if(NOT VELMORA_PYTHON_ON)
  return()
endif()

set(VELMORA_PYTHON_PACKAGE_DIR "${CMAKE_BINARY_DIR}/python/velmora")
# Without pybind11's link-time optimisation, like every other target.
function(velmora_add_python_module)
  set(CMAKE_INTERPROCEDURAL_OPTIMIZATION OFF)
  pybind11_add_module(velmora_python MODULE
    src/python/module.cc
    src/python/fit_call.cc
    src/python/fit_checkpoints.cc
    src/python/sampler_arguments.cc
    src/python/python_host.cc
    src/python/run_watch.cc
    src/python/numpy_results.cc
    src/python/inference_calls.cc
    src/python/model_file_call.cc
    src/python/mat73_call.cc
    src/python/call_watch.cc
    src/python/text_call.cc
    src/python/text_corpus_call.cc
    src/python/topics_call.cc
    src/python/evaluation_calls.cc
    src/python/people_report.cc
    src/python/held_out_call.cc
    src/python/class_setup_call.cc)
endfunction()
velmora_add_python_module()
# Model.save's version 7.3 goes through the tool's HDF5 writer.
if(NOT TARGET PkgConfig::HDF5)
  pkg_check_modules(HDF5 REQUIRED IMPORTED_TARGET hdf5)
endif()
# The tool's library gives the module the tool's own rules: its word rules
# and corpus building for text, its report and its checked writers.
target_link_libraries(velmora_python PRIVATE velmora::cli velmora_inference velmora_core
                                             velmora_standalone_host velmora_modelfile
                                             PkgConfig::PCRE2 PkgConfig::MATIO PkgConfig::HDF5)
# The core's symbols stay inside the module: calls and data within it bind
# directly, as in the tool, instead of through the PLT and the GOT.
target_link_options(velmora_python PRIVATE "LINKER:--exclude-libs,ALL")
target_include_directories(velmora_python PRIVATE "${PROJECT_SOURCE_DIR}/src")
velmora_apply_flags(velmora_python)
target_compile_definitions(velmora_python PRIVATE VELMORA_VERSION="${PROJECT_VERSION}")
set_target_properties(velmora_python PROPERTIES
  OUTPUT_NAME _velmora
  LIBRARY_OUTPUT_DIRECTORY "${VELMORA_PYTHON_PACKAGE_DIR}")

# The pure-Python layer beside the module, copied at every build.
file(GLOB VELMORA_PYTHON_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/python/velmora/*.py")
set(copied "")
foreach(source ${VELMORA_PYTHON_SOURCES})
  get_filename_component(name "${source}" NAME)
  add_custom_command(OUTPUT "${VELMORA_PYTHON_PACKAGE_DIR}/${name}"
                     COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${source}"
                             "${VELMORA_PYTHON_PACKAGE_DIR}/${name}"
                     DEPENDS "${source}")
  list(APPEND copied "${VELMORA_PYTHON_PACKAGE_DIR}/${name}")
endforeach()
add_custom_target(velmora_python_sources ALL DEPENDS ${copied})
add_dependencies(velmora_python velmora_python_sources)

# `cmake --install build --component python` puts the package where the
# Python finds it under the install prefix: its platlib relative to its
# own prefix (lib/python3.X/dist-packages on Debian), so that the default
# prefix /usr/local gives /usr/local/lib/python3.X/dist-packages, where
# Debian's python3 looks, and `--prefix DIR` puts it under DIR.
# VELMORA_PYTHON_INSTALL_DIR chooses another folder.
set(VELMORA_PYTHON_INSTALL_DIR "" CACHE PATH
    "Where `cmake --install --component python` puts the velmora package (empty: the platlib)")
set(install_dir "${VELMORA_PYTHON_INSTALL_DIR}")
if(NOT install_dir)
  execute_process(
    COMMAND "${Python_EXECUTABLE}" -c
            "import os, sysconfig; print(os.path.relpath(sysconfig.get_path('platlib'), sysconfig.get_path('data')))"
    OUTPUT_VARIABLE install_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
set(VELMORA_PYTHON_INSTALLED_DIR "${install_dir}")
install(TARGETS velmora_python LIBRARY DESTINATION "${install_dir}/velmora" COMPONENT python)
install(FILES ${VELMORA_PYTHON_SOURCES} DESTINATION "${install_dir}/velmora" COMPONENT python)
