// `velmora resume`: continue an interrupted fit from its checkpoint, in the
// directory it was started in and with its own command line.
#pragma once

#include "cli/command_line.h"

namespace velmora::cli {

// Throws as runFit does, and CliError for a checkpoint that cannot be read
// or holds no command line.
void runResume(const ResumeOptions& resume);

}  // namespace velmora::cli
