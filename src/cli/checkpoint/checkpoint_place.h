// The place of a fit's checkpoint, DIR.checkpoint beside its output DIR,
// before the fit: the temporary files of a killed writer go; an
// interrupted run's checkpoint is kept unless --force says to start over,
// and even then only a whole velmora checkpoint is removed, never a file
// that merely has its name.
#pragma once

#include <string>

namespace velmora::cli {

// Throws CliError, leaving the file as it is, where path holds a checkpoint
// that a fit without force would replace, or anything at all that is not a
// whole velmora checkpoint; a resumed run keeps its own.
void prepareCheckpointPlace(const std::string& path, const std::string& outputDir, bool force,
                            bool resuming);

}  // namespace velmora::cli
