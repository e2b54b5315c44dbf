# `make install` and `cmake --install BUILD [--prefix PREFIX]`: the tool
# and velmora-mpi in PREFIX/bin, where the Slurm scripts and a shell find
# them by name; the Octave MEX files in PREFIX/lib/velmora/octave and
# MATLAB's, where built, in PREFIX/lib/velmora/matlab (addpath the
# folder); and the Python package (cmake/VelmoraPython.cmake, component
# python) where its Python looks under PREFIX. Each part that this build
# left out (no MPI, no Octave, no pybind11) is left out of the install.
# velmora_installed builds every part that is installed.
include(GNUInstallDirs)
add_custom_target(velmora_installed)

# The installed programs keep the run path of the libraries they link
# outside the build (matio's HDF5, Open MPI's), as the built ones have it.
foreach(target velmora velmora-mpi)
  if(TARGET ${target})
    set_target_properties(${target} PROPERTIES INSTALL_RPATH_USE_LINK_PATH TRUE)
  endif()
endforeach()

install(TARGETS velmora RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT tool)
add_dependencies(velmora_installed velmora)
if(TARGET velmora-mpi)
  install(TARGETS velmora-mpi RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT tool)
  add_dependencies(velmora_installed velmora-mpi)
endif()

foreach(target velmora_mex_octave velmora_infer_mex_octave)
  if(TARGET ${target})
    get_target_property(mex_file ${target} VELMORA_MEX_FILE)
    install(FILES "${mex_file}" DESTINATION "${CMAKE_INSTALL_LIBDIR}/velmora/octave"
            COMPONENT mex)
    add_dependencies(velmora_installed ${target})
  endif()
endforeach()
foreach(target velmora_mex_matlab velmora_infer_mex_matlab)
  if(TARGET ${target})
    install(TARGETS ${target} LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}/velmora/matlab"
            RUNTIME DESTINATION "${CMAKE_INSTALL_LIBDIR}/velmora/matlab" COMPONENT mex)
    add_dependencies(velmora_installed ${target})
  endif()
endforeach()

if(TARGET velmora_python)
  add_dependencies(velmora_installed velmora_python)
endif()
