# The partitioned sweep over processes: its plan (which process samples
# which shard, which slice travels where), plain C++ and always built; and,
# where Open MPI (or another MPI) is found, the program that moves the
# plan's slices between processes and times the messages of a round
# (docs/scaling.md).
add_library(velmora_distributed STATIC "${PROJECT_SOURCE_DIR}/src/distributed/round_plan.cc")
target_include_directories(velmora_distributed PUBLIC "${PROJECT_SOURCE_DIR}/src")
velmora_apply_flags(velmora_distributed)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  find_package(MPI COMPONENTS CXX QUIET)
endif()
if(MPI_CXX_FOUND)
  add_executable(velmora_round_messages "${PROJECT_SOURCE_DIR}/bench/mpi/round_messages.cc")
  target_link_libraries(velmora_round_messages PRIVATE velmora_distributed MPI::MPI_CXX)
  velmora_apply_flags(velmora_round_messages)
  # velmora-mpi: the tool's library with a main of its own that spreads the
  # sparse sampler's partitions over the MPI processes.
  if(TARGET velmora_cli)
    add_executable(velmora-mpi
      "${PROJECT_SOURCE_DIR}/src/distributed/mpi_main.cc"
      "${PROJECT_SOURCE_DIR}/src/distributed/mpi_exchange.cc"
      "${PROJECT_SOURCE_DIR}/src/distributed/mpi_job.cc")
    target_link_libraries(velmora-mpi PRIVATE velmora::cli velmora_distributed MPI::MPI_CXX)
    velmora_apply_flags(velmora-mpi)
  endif()
elseif(CMAKE_SIZEOF_VOID_P EQUAL 8)
  message(STATUS "MPI not found: the round-messages program is left out")
endif()
