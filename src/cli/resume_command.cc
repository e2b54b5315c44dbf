#include "cli/resume_command.h"

#include <sys/stat.h>

#include <cstdio>

#include "cli/checkpoint/checkpoint_file.h"
#include "cli/checkpoint/checkpoint_owner.h"
#include "cli/checkpoint/run_checkpointer.h"
#include "cli/fit_command.h"
#include "cli/input_error.h"
#include "sampler/api/fit.h"

namespace velmora::cli {
namespace {

bool isRegularFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool exists(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

// PATH itself when it is a checkpoint file, else PATH.checkpoint.
std::string checkpointFileOf(const std::string& path) {
  const std::string suffix = ".checkpoint";
  const bool named = path.size() > suffix.size() &&
                     path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
  if (named && isRegularFile(path)) return path;
  const std::string beside = checkpointPathFor(path);
  if (!exists(beside))
    throw CliError(path + ": no checkpoint to resume (" + beside +
                   " does not exist: the run finished, or never wrote one)");
  return beside;
}

// The fit's own command line, read as `velmora fit` reads it.
CommandLine parseFitArguments(const std::vector<std::string>& arguments, const std::string& file) {
  std::vector<std::string> words = {"velmora", "fit"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  CommandLine commandLine = parseCommandLine(static_cast<int>(argv.size()), argv.data());
  if (!commandLine.fit) throw CliError(file + ": the checkpoint's command line does not parse");
  return commandLine;
}

}  // namespace

std::string refusedCheckpointMessage(const std::string& checkpointFile, const std::string& reason) {
  return checkpointFile + ": " + reason + "; the checkpoint is left as it is";
}

ResumedFit loadResumedFit(const ResumeOptions& resume) {
  const std::string file = checkpointFileOf(resume.path);
  const CheckpointFile identity = identifyCheckpointFile(file);
  ResumedFit resumed;
  resumed.checkpointFile = file;
  resumed.checkpoint = readCheckpointFile(file);
  const ToolSections tool = readToolSections(resumed.checkpoint, file);
  resumed.options = *parseFitArguments(tool.fitArguments, file).fit;
  resumed.fitArguments = tool.fitArguments;
  checkCheckpointName(identity, resumed.options);
  resumed.note = enterRunFolder(identity, tool.directory, resumed.options);
  checkOutputPlace(identity, resumed.options);
  return resumed;
}

void runResume(const ResumeOptions& resume) {
  const ResumedFit resumed = loadResumedFit(resume);
  if (!resumed.note.empty() && !resumed.options.quiet)
    std::fprintf(stderr, "velmora: %s\n", resumed.note.c_str());
  try {
    runFit(resumed.options, FitCheckpointing{resumed.fitArguments, &resumed.checkpoint});
  } catch (const ResumeError& refused) {
    throw CliError(refusedCheckpointMessage(resumed.checkpointFile, refused.what()));
  }
}

}  // namespace velmora::cli
