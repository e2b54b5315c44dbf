// Writes a run's results into its staged output directory and commits
// them, whole or not at all. A failed write (a full disk, a quota, a
// file-size limit) is said of the file the user will look for ("out/
// model.mat", not the hidden staging path) and leaves the output
// directory as it was, earlier results included. An interrupt that comes
// while the results are written waits for them: once they are committed
// the run still ends as interrupted (RunInterrupted, exit 130), saying
// they are complete; if they could not be written, it says none were
// kept.
#pragma once

#include <functional>

#include "cli/directory/output_directory.h"

namespace velmora::cli {

// write writes the files, at output.pathOf(name); once they are in
// place, committed runs (the finished run's checkpoint removed) before the
// directory's changes are flushed to the disk. Throws CliError, or
// RunInterrupted when an interrupt came meanwhile; returns the signal of
// an interrupt that came while the committed results were written, or 0,
// for throwIfInterruptedWhileWriting once the caller has tidied up.
int writeAndCommit(StagedOutput& output, const std::function<void()>& write,
                   const std::function<void()>& committed = {});

// Throws RunInterrupted when signal is not 0 (as returned above).
void throwIfInterruptedWhileWriting(const StagedOutput& output, int signal);

}  // namespace velmora::cli
