/*
 * Ties the tool's checkpointer to a fit run from Python, in the order construct, attach, fit,
 * finish. The constructor settles what is at the path before any sampling, and attach puts the
 * static after() between the core and the caller's observer. The config then points at this object
 * and at its resumeFrom_, so it must stay in place until the fit returns. Without a path
 * checkpointer_ stays empty and the observer is passed through as it is.
 */
#include "python/fit_checkpoints.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <utility>

#include "cli/checkpoint/checkpoint_file.h"
#include "cli/checkpoint/checkpoint_interval.h"
#include "cli/input_error.h"
#include "cli/resume_command.h"

namespace py = pybind11;

namespace velmora::python {
namespace {

[[noreturn]] void raise(PyObject* type, const std::string& message) {
  PyErr_SetString(type, message.c_str());
  throw py::error_already_set();
}

// lstat does not follow links, so a dangling symbolic link counts as something at the path. A
// failure of lstat for any reason reads as absent.
bool exists(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

cli::CheckpointInterval intervalOf(const std::string& text) {
  try {
    return cli::parseCheckpointInterval(text);
  } catch (const std::invalid_argument& error) {
    throw py::value_error(std::string("checkpoint_every: ") + error.what());
  }
}

// The place of a new fit's checkpoint: a killed writer's temporary files
// go; an interrupted fit's checkpoint, or any other file, stays.
void checkNewPlace(const std::string& path) {
  cli::removeLeftoverCheckpointFiles(path);
  if (!exists(path)) return;
  const std::string notCheckpoint = cli::whyNotWholeCheckpoint(path);
  if (!notCheckpoint.empty())
    throw py::value_error(path + ": " + notCheckpoint +
                          ", but is the fit's checkpoint path; it is left as it is (move it "
                          "away, or choose another checkpoint)");
  raise(PyExc_FileExistsError,
        path + ": holds the state of an interrupted fit; continue it with fit(..., "
               "resume=True) on the same data and parameters, or remove it to start over");
}

RunCheckpoint readToResume(const std::string& path) {
  cli::removeLeftoverCheckpointFiles(path);
  if (!exists(path))
    raise(PyExc_FileNotFoundError,
          path + ": no checkpoint to resume (it does not exist: the fit finished, or never "
                 "wrote one)");
  try {
    return cli::readCheckpointFile(path);
  } catch (const cli::CliError& error) {
    throw py::value_error(error.what());
  }
}

}  // namespace

FitCheckpoints::FitCheckpoints(const CheckpointArguments& arguments) {
  // Parsed even when there is no path, so a malformed interval raises ValueError either way.
  const cli::CheckpointInterval every = intervalOf(arguments.every);
  if (!arguments.path) {
    if (arguments.resume) throw py::value_error("resume=True needs the checkpoint to go on from");
    return;
  }
  if (arguments.resume)
    resumeFrom_.emplace(readToResume(*arguments.path));
  else
    checkNewPlace(*arguments.path);
  checkpointer_.emplace(*arguments.path, every);
}

void FitCheckpoints::attach(FitConfig& config, RunObserver inner) {
  if (!checkpointer_) {
    config.observer = inner;
    return;
  }
  inner_ = inner;
  config.checkpoints = true;
  config.resumeFrom = resumeFrom_ ? &*resumeFrom_ : nullptr;
  config.observer = RunObserver{this, &FitCheckpoints::after};
}

std::string FitCheckpoints::refused(const std::string& reason) const {
  return cli::refusedCheckpointMessage(checkpointer_ ? checkpointer_->path() : "", reason);
}

// True lets the run go on. The inner observer is asked first, and the checkpointer's regular turn
// comes only when it agrees; otherwise the stop is recorded here for finish.
bool FitCheckpoints::after(void* context, const IterationView& view) {
  auto& self = *static_cast<FitCheckpoints*>(context);
  if (self.inner_.afterIteration(self.inner_.context, view)) {
    const RunObserver checkpoints = self.checkpointer_->observer();
    return checkpoints.afterIteration(checkpoints.context, view);
  }
  // view.iteration is 0-based. Of 500 iterations, a stop at 498 gives 499 < 500, so the state is
  // written and stoppedAfter_ becomes 499; a stop at 499 leaves nothing to continue and writes
  // nothing.
  if (view.iteration + 1 < view.totalIterations) {
    // Growth of costs() is the sign that stopAfter wrote a checkpoint; without it finish adds no
    // note pointing to the file.
    const std::size_t before = self.checkpointer_->costs().size();
    self.checkpointer_->stopAfter(view, SIGINT);
    self.stopWritten_ = self.checkpointer_->costs().size() > before;
    self.stoppedAfter_ = view.iteration + 1;
    self.total_ = view.totalIterations;
  }
  return false;
}

void FitCheckpoints::finish(RunWatch& watch) {
  if (!checkpointer_) return;
  const std::string& path = checkpointer_->path();
  if (!watch.error) {
    // ENOENT is no error, as a short run may end before its first checkpoint. PyErr_WarnEx returns
    // below zero when a warning filter turns the warning into an exception, which is then raised.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT &&
        PyErr_WarnEx(PyExc_RuntimeWarning, (path + ": cannot be removed").c_str(), 1) < 0)
      throw py::error_already_set();
    return;
  }
  if (!stopWritten_) return;
  const py::object error = watch.error->value();
  // Exceptions have add_note from Python 3.11 on; before that the error leaves without the note.
  if (!py::hasattr(error, "add_note")) return;
  error.attr("add_note")("the fit's state after iteration " + std::to_string(stoppedAfter_) +
                         " of " + std::to_string(total_) + " is in " + path +
                         "; continue it with fit(..., resume=True) on the same data and "
                         "parameters");
}

}  // namespace velmora::python
