// velmora: the command-line tool. Fits the class-blocked topic model to a
// corpus and writes the results to a directory; see `velmora fit --help`.
#include "cli/command_line.h"
#include "cli/fit_errors.h"

int main(int argc, char** argv) {
  using namespace velmora::cli;
  const CommandLine commandLine = parseCommandLine(argc, argv);
  if (!commandLine.fit) return commandLine.exitStatus;
  return runFitReportingErrors(*commandLine.fit);
}
