// velmora: the command-line tool. Fits the class-blocked topic model to a
// corpus and writes the results to a directory; see `velmora fit --help`.
// `velmora report` writes a fit's report page; see `velmora report --help`.
#include <cstdio>
#include <exception>
#include <new>

#include "cli/command_line.h"
#include "cli/fit_command.h"
#include "cli/input_error.h"
#include "cli/use/use_command.h"
#include "inference/inference_error.h"
#include "cli/report/report_entry.h"
#include "cli/resume_command.h"
#include "sampler/api/fit.h"

// 128 + SIGINT, as a shell reports a process that SIGINT ended.
constexpr int kInterruptedStatus = 130;

int main(int argc, char** argv) {
  using namespace velmora::cli;
  const CommandLine commandLine = parseCommandLine(argc, argv);
  if (!commandLine.fit && !commandLine.use && !commandLine.report && !commandLine.resume)
    return commandLine.exitStatus;
  try {
    if (commandLine.use)
      runUse(*commandLine.use);
    else if (commandLine.report)
      runReport(*commandLine.report);
    else if (commandLine.resume)
      runResume(*commandLine.resume);
    else
      runFit(*commandLine.fit, FitCheckpointing{commandLine.fitArguments, nullptr});
    return 0;
  } catch (const RunInterrupted& interrupted) {
    std::fprintf(stderr, "velmora: %s\n", interrupted.what());
    return kInterruptedStatus;
  } catch (const velmora::ResumeError& error) {
    std::fprintf(stderr, "velmora: %s\n", error.what());
  } catch (const CliError& error) {
    std::fprintf(stderr, "velmora: %s\n", error.what());
  } catch (const velmora::InputError& error) {
    std::fprintf(stderr, "velmora: the model is outside the sampler's limits: %s\n",
                 error.what());
  } catch (const velmora::inference::InferenceError& error) {
    std::fprintf(stderr, "velmora: %s\n", error.what());
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "velmora: out of memory\n");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "velmora: %s\n", error.what());
  }
  return 1;
}
