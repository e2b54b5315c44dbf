#include "cli/fit_errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "cli/fit_command.h"
#include "cli/input_error.h"
#include "sampler/api/fit.h"

namespace velmora::cli {
namespace {

// What was printed (the topics, velmora evaluate's figures) must have
// reached standard output: a full disk there is an error too.
void throwIfStandardOutputFailed() {
  errno = 0;
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return;
  throw CliError(std::string("standard output: cannot write: ") +
                 (errno != 0 ? std::strerror(errno) : "a write failed"));
}

}  // namespace

int runReportingErrors(const std::function<void()>& command, std::FILE* errors,
                       const char* name) {
  try {
    command();
    throwIfStandardOutputFailed();
    return 0;
  } catch (const RunInterrupted& interrupted) {
    std::fprintf(errors, "%s: %s\n", name, interrupted.what());
    std::fflush(errors);
    return kInterruptedStatus;
  } catch (const CliError& error) {
    std::fprintf(errors, "%s: %s\n", name, error.what());
  } catch (const velmora::InputError& error) {
    std::fprintf(errors, "%s: the model is outside the sampler's limits: %s\n", name,
                 error.what());
  } catch (const std::bad_alloc&) {
    std::fprintf(errors, "%s: out of memory\n", name);
  } catch (const std::exception& error) {
    std::fprintf(errors, "%s: %s\n", name, error.what());
  }
  std::fflush(errors);
  return 1;
}

}  // namespace velmora::cli
