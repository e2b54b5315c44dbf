#include "distributed/mpi_job.h"

#include <mpi.h>

#include <cstdio>
#include <exception>
#include <utility>

#include "cli/resume_command.h"

namespace velmora::distributed {
namespace {

int onRankZero(int value) {
  MPI_Bcast(&value, 1, MPI_INT, 0, MPI_COMM_WORLD);
  return value;
}

bool onAnyRank(bool value) {
  int any = value ? 1 : 0;
  MPI_Allreduce(MPI_IN_PLACE, &any, 1, MPI_INT, MPI_MAX, MPI_COMM_WORLD);
  return any != 0;
}

// Rank 0's error, or where rank 0 has none another rank's, named by rank.
void tellLoadError(const std::string& error, int rank) {
  const bool zeroFailed = onRankZero(error.empty() ? 0 : 1) != 0;
  if (error.empty() || (rank != 0 && zeroFailed)) return;
  if (rank == 0)
    std::fprintf(stderr, "velmora: %s\n", error.c_str());
  else
    std::fprintf(stderr, "velmora (rank %d): %s\n", rank, error.c_str());
}

}  // namespace

std::optional<JobFit> loadJobFit(const cli::CommandLine& commandLine, int rank) {
  if (commandLine.fit) return JobFit{*commandLine.fit, commandLine.fitArguments, std::nullopt};
  std::optional<JobFit> job;
  std::string error;
  try {
    cli::ResumedFit resumed = cli::loadResumedFit(*commandLine.resume);
    job = JobFit{std::move(resumed.options), std::move(resumed.fitArguments),
                 std::move(resumed.checkpoint)};
  } catch (const std::exception& failure) {
    error = failure.what();
  }
  tellLoadError(error, rank);
  if (onAnyRank(!error.empty())) return std::nullopt;
  return job;
}

std::string findSpreadError(const cli::FitOptions& options, int R) {
  if (R == 1) return "";
  if (options.sampler != Sampler::kSparse)
    return "over " + std::to_string(R) +
           " processes the fit needs --sampler sparse, whose partitions the processes share";
  if (options.partitions < R)
    return "--partitions " + std::to_string(options.partitions) + " is fewer than the " +
           std::to_string(R) + " processes; each process needs a partition at least";
  if (options.chains > 1) return "--chains runs in one process; run it without mpirun";
  return "";
}

}  // namespace velmora::distributed
