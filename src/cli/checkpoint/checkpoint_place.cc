/*
 * Clears the way for a new fit's checkpoint. Leftover temporary files go first, on a resume as
 * well. A file already at the path is then either refused or, with force and once it has proved to
 * be a whole checkpoint, unlinked.
 */
#include "cli/checkpoint/checkpoint_place.h"

#include <sys/stat.h>
#include <unistd.h>

#include "cli/checkpoint/checkpoint_file.h"
#include "cli/checkpoint/shell_words.h"
#include "cli/input_error.h"

namespace velmora::cli {

void prepareCheckpointPlace(const std::string& path, const std::string& outputDir, bool force,
                            bool resuming) {
  removeLeftoverCheckpointFiles(path);
  struct stat status {};
  if (resuming || ::lstat(path.c_str(), &status) != 0) return;
  // This test comes before force is looked at, so that --force cannot remove a file of another
  // kind.
  const std::string notCheckpoint = whyNotWholeCheckpoint(path);
  if (!notCheckpoint.empty())
    throw CliError(path + ": " + notCheckpoint + ", but has the name of the checkpoint of " +
                   outputDir + "; it is left as it is (move it away, or choose another -o)");
  if (!force)
    throw CliError(path + ": holds the state of an interrupted run; continue it with \"" +
                   resumeCommandFor(outputDir) + "\", or start over with --force");
  if (::unlink(path.c_str()) != 0) throw CliError(path + ": cannot be replaced");
}

}  // namespace velmora::cli
