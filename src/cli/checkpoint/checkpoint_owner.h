// Whose a checkpoint is. A checkpoint holds its fit's command line and
// working directory: its output directory DIR (-o, from that directory)
// and the place of its checkpoint, DIR.checkpoint beside it. `velmora
// resume` takes up a checkpoint only there: one named for another output
// directory (two runs' checkpoints swapped, or one copied over another),
// or found elsewhere while its run's place holds another file (copied
// away), is refused and left as it is. The name and the place of the
// checkpoint within the run's folder survive a move of the whole folder:
// where the folder the run was started in is gone (or no longer holds the
// checkpoint), the run goes on in the folder that holds it now, as its
// relative -o places it. These checks need nothing the first format
// lacked, so they hold for every checkpoint velmora has written.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <filesystem>
#include <string>

#include "cli/fit_options.h"

namespace velmora::cli {

// The file a checkpoint was read from, taken before the working directory
// changes.
struct CheckpointFile {
  std::string path;  // as given
  std::filesystem::path absolutePath;
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
};
CheckpointFile identifyCheckpointFile(const std::string& path);

// Throws CliError when the file is named for another output directory than
// the fit's; before the fit's working directory is entered.
void checkCheckpointName(const CheckpointFile& file, const FitOptions& options);

// Enters the folder the fit was started in, or the one its folder was
// moved to (see above), and returns "" or a note that says so. Throws
// CliError when the file is not the one the fit keeps its checkpoint in
// from either.
std::string enterRunFolder(const CheckpointFile& file, const std::string& started,
                           const FitOptions& options);

// Throws CliError when something is in the way of the fit's output
// directory: the output of this very run (of its command, its summary.json
// written after the checkpoint: killed after its results were in place,
// before its checkpoint was removed) says that the run finished; anything
// else says what it is, and that the checkpoint is kept.
void checkOutputPlace(const CheckpointFile& file, const FitOptions& options);

}  // namespace velmora::cli
