// velmora: the command-line tool. Fits the class-blocked topic model to a
// corpus and writes the results to a directory; see `velmora fit --help`.
// `velmora report` writes a fit's report page; see `velmora report --help`.
#include "cli/command_line.h"
#include "cli/fit_errors.h"
#include "cli/report/report_entry.h"

int main(int argc, char** argv) {
  using namespace velmora::cli;
  const CommandLine commandLine = parseCommandLine(argc, argv);
  if (!commandLine.fit && !commandLine.report) return commandLine.exitStatus;
  if (commandLine.report)
    return runReportingErrors([&commandLine] { runReport(*commandLine.report); });
  return runFitReportingErrors(*commandLine.fit);
}
