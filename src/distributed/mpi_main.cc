// velmora-mpi: `velmora fit` over the processes of an MPI job,
//   mpirun -np R velmora-mpi fit CORPUS -o DIR --sampler sparse --partitions P ...
// Every process reads the corpus and sets the run up alike; each samples
// its shards of the P partitions (round_plan.h) on --threads threads and
// shares the rest through MPI (mpi_exchange.h); rank 0 alone prints and
// writes DIR, staged and renamed as the tool does. The bits are those of
// `velmora fit` with the same P, for any R and threads. An error on any
// process, after its message, ends the whole job (MPI_Abort).
#include <fcntl.h>
#include <mpi.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "cli/checkpoint/checkpoint_interval.h"
#include "cli/command_line.h"
#include "cli/fit_errors.h"
#include "distributed/mpi_exchange.h"

namespace {

using velmora::cli::CommandLine;
using velmora::cli::FitOptions;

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

// What a run over R > 1 processes needs, in words, or "".
std::string findSpreadError(const FitOptions& options, int R) {
  if (R == 1) return "";
  if (options.sampler != velmora::Sampler::kSparse)
    return "over " + std::to_string(R) +
           " processes the fit needs --sampler sparse, whose partitions the processes share";
  if (options.partitions < R)
    return "--partitions " + std::to_string(options.partitions) + " is fewer than the " +
           std::to_string(R) + " processes; each process needs a partition at least";
  if (options.chains > 1) return "--chains runs in one process; run it without mpirun";
  if (options.checkpointEveryGiven && !options.checkpointEvery.off())
    return "over " + std::to_string(R) +
           " processes the fit takes no checkpoints yet: give --checkpoint-every off, or run "
           "it in one process";
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  int provided = 0;
  MPI_Init_thread(&argc, &argv, MPI_THREAD_SERIALIZED, &provided);
  int rank = 0;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  const int R = velmora::distributed::worldSize();
  const CommandLine commandLine = parseOnEveryRank(argc, argv, rank);
  if (!commandLine.fit) {
    if (commandLine.report && rank == 0)
      std::fprintf(stderr, "velmora: velmora-mpi runs `fit` only; `velmora report` writes a "
                           "fit's report\n");
    MPI_Finalize();
    return commandLine.report ? 2 : commandLine.exitStatus;
  }
  FitOptions options = *commandLine.fit;
  const std::string error = findSpreadError(options, R);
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
  if (R > 1) {
    options.exchange = &exchange.exchange();
    options.checkpointEvery = velmora::cli::parseCheckpointInterval("off");
  }
  options.writesOutput = rank == 0;
  // Ranks other than 0 print nothing (rank 0 says the same), but an error
  // that is theirs alone, named by rank.
  std::FILE* errors = stderr;
  const std::string name = "velmora (rank " + std::to_string(rank) + ")";
  if (rank != 0) {
    options.quiet = true;
    std::fflush(stderr);
    errors = ::fdopen(::dup(STDERR_FILENO), "w");
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::close(null);
  }
  if (velmora::cli::runFitReportingErrors(options, errors != nullptr ? errors : stderr,
                                          rank == 0 ? "velmora" : name.c_str()) != 0)
    MPI_Abort(MPI_COMM_WORLD, 1);
  MPI_Finalize();
  return 0;
}
