// velmora-mpi: `velmora fit` and `velmora resume` over the processes of an
// MPI job,
//   mpirun -np R velmora-mpi fit CORPUS -o DIR --sampler sparse --partitions P ...
//   mpirun -np R velmora-mpi resume DIR
// Every process reads the corpus and sets the run up alike; each samples
// its shards of the P partitions (round_plan.h) on --threads threads and
// shares the rest through MPI (mpi_exchange.h); rank 0 alone prints and
// writes DIR, staged and renamed as the tool does, and DIR.checkpoint,
// which the others send their parts of. The bits are those of `velmora
// fit` with the same P, for any R and threads; a checkpoint continues
// with any R, or in one process with `velmora resume`. An error on any
// process, after its message, ends the whole job (MPI_Abort).
#include <fcntl.h>
#include <mpi.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "cli/command_line.h"
#include "cli/fit_command.h"
#include "cli/fit_errors.h"
#include "distributed/mpi_exchange.h"
#include "distributed/mpi_job.h"

namespace {

using velmora::cli::CommandLine;
using velmora::cli::FitOptions;
using velmora::distributed::JobFit;

// The options' parse, its help and its usage errors printed by rank 0
// alone (every rank parses the same arguments).
CommandLine parseOnEveryRank(int argc, char** argv, int rank) {
  if (rank == 0) return velmora::cli::parseCommandLine(argc, argv);
  std::fflush(stdout);
  std::fflush(stderr);
  const int savedOut = ::dup(STDOUT_FILENO);
  const int savedErr = ::dup(STDERR_FILENO);
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, STDOUT_FILENO);
  ::dup2(null, STDERR_FILENO);
  CommandLine commandLine = velmora::cli::parseCommandLine(argc, argv);
  std::fflush(stdout);
  std::fflush(stderr);
  ::dup2(savedOut, STDOUT_FILENO);
  ::dup2(savedErr, STDERR_FILENO);
  ::close(null);
  ::close(savedOut);
  ::close(savedErr);
  return commandLine;
}

// Ranks other than 0 print nothing (rank 0 says the same), but an error
// that is theirs alone, to the stream returned.
std::FILE* silenceOtherRanks(int rank, FitOptions& options) {
  if (rank == 0) return stderr;
  options.quiet = true;
  std::fflush(stderr);
  std::FILE* errors = ::fdopen(::dup(STDERR_FILENO), "w");
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, STDOUT_FILENO);
  ::dup2(null, STDERR_FILENO);
  ::close(null);
  return errors != nullptr ? errors : stderr;
}

}  // namespace

int main(int argc, char** argv) {
  int provided = 0;
  MPI_Init_thread(&argc, &argv, MPI_THREAD_SERIALIZED, &provided);
  int rank = 0;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  const int R = velmora::distributed::worldSize();
  const CommandLine commandLine = parseOnEveryRank(argc, argv, rank);
  if (!commandLine.fit && !commandLine.resume) {
    const bool other = commandLine.report || commandLine.use;
    if (other && rank == 0)
      std::fprintf(stderr, "velmora: velmora-mpi runs `fit` and `resume` only; run this "
                           "command with velmora\n");
    MPI_Finalize();
    return other ? 2 : commandLine.exitStatus;
  }
  std::optional<JobFit> job = velmora::distributed::loadJobFit(commandLine, rank);
  if (!job) {
    MPI_Finalize();
    return 1;
  }
  FitOptions& options = job->options;
  const std::string error = velmora::distributed::findSpreadError(options, R);
  if (!error.empty() || provided < MPI_THREAD_SERIALIZED) {
    if (rank == 0)
      std::fprintf(stderr, "velmora: %s\n",
                   error.empty() ? "this MPI cannot run the sweep's threads (no "
                                   "MPI_THREAD_SERIALIZED)"
                                 : error.c_str());
    MPI_Finalize();
    return 2;
  }
  velmora::distributed::MpiExchange exchange(options.partitions > 0 ? options.partitions : 1);
  velmora::cli::FitProcess process;
  if (R > 1) process.exchange = &exchange.exchange();
  process.writesOutput = rank == 0;
  std::FILE* errors = silenceOtherRanks(rank, options);
  const std::string name = "velmora (rank " + std::to_string(rank) + ")";
  const int status = velmora::cli::runReportingErrors(
      [&job, &process] { velmora::cli::runFit(job->options, job->checkpointing(), process); },
      errors, rank == 0 ? "velmora" : name.c_str());
  if (status != 0) MPI_Abort(MPI_COMM_WORLD, 1);
  MPI_Finalize();
  return 0;
}
