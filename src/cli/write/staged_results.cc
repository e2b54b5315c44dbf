/*
 * Runs the caller's write step against a staging directory, then either commits the result or
 * throws again with the staged paths in the message turned into final ones. An interrupt that came
 * meanwhile is asked for only afterwards: it is folded into the error when the write failed, and
 * returned as a signal number when the commit went through. The caller hands that number to the
 * second function once its own tidying is done.
 */
#include "cli/write/staged_results.h"

#include <string.h>

#include <string>

#include "cli/fit_command.h"
#include "cli/input_error.h"

namespace velmora::cli {
namespace {

// "out//" becomes "out", while "/" stays as it is because the last character is kept.
std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The message with every path inside the staging directory given as the
// path the file will have in the output directory.
std::string shownToUser(std::string message, const StagedOutput& output) {
  const std::string staged = output.pathOf("");
  const std::string shown = withoutTrailingSlashes(output.target()) + "/";
  // The search goes on after the inserted text, so a target that itself contains the staged path
  // is not replaced again and again.
  for (std::size_t at = message.find(staged); at != std::string::npos;
       at = message.find(staged, at + shown.size()))
    message.replace(at, staged.size(), shown);
  return message;
}

std::string signalName(int signal) {
  const char* name = ::sigabbrev_np(signal);
  // sigabbrev_np gives "INT" for SIGINT, without the prefix, and null for a number it does not
  // know.
  return name != nullptr ? std::string("SIG") + name : "signal " + std::to_string(signal);
}

}  // namespace

int writeAndCommit(StagedOutput& output, const std::function<void()>& write,
                   const std::function<void()>& committed) {
  output.beginWriting();
  try {
    // Only a CliError gets the rewritten message; any other exception leaves from here, before the
    // commit.
    write();
  } catch (const CliError& error) {
    const std::string failure = shownToUser(error.what(), output);
    const std::string asItWas = output.target() + " is as it was";
    if (const int signal = output.takeInterrupt())
      throw RunInterrupted("interrupted by " + signalName(signal) +
                           " while writing the results, and " + failure +
                           "; none were kept, and " + asItWas);
    throw CliError(failure + "; the results were not kept, and " + asItWas);
  }
  output.commit();
  // Calling an empty std::function would throw, and empty is the default here.
  if (committed) committed();
  output.flushCommit();
  return output.takeInterrupt();
}

void throwIfInterruptedWhileWriting(const StagedOutput& output, int signal) {
  if (signal == 0) return;
  throw RunInterrupted("interrupted by " + signalName(signal) +
                       " while writing the results; they were completed first, and " +
                       output.target() + " holds them complete");
}

}  // namespace velmora::cli
