// velmora: the command-line tool. Fits the class-blocked topic model to a
// corpus and writes the results to a directory; see `velmora fit --help`.
// `velmora report` writes a fit's report page; see `velmora report --help`.
#include "cli/command_line.h"
#include "cli/fit_command.h"
#include "cli/fit_errors.h"
#include "cli/report/report_entry.h"
#include "cli/resume_command.h"
#include "cli/use/use_command.h"

int main(int argc, char** argv) {
  using namespace velmora::cli;
  const CommandLine commandLine = parseCommandLine(argc, argv);
  if (!commandLine.fit && !commandLine.use && !commandLine.report && !commandLine.resume)
    return commandLine.exitStatus;
  return runReportingErrors([&commandLine] {
    if (commandLine.use)
      runUse(*commandLine.use);
    else if (commandLine.report)
      runReport(*commandLine.report);
    else if (commandLine.resume)
      runResume(*commandLine.resume);
    else
      runFit(*commandLine.fit, FitCheckpointing{commandLine.fitArguments, nullptr});
  });
}
