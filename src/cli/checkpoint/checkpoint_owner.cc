/*
 * Decides whether a checkpoint still belongs to the run that its options describe, and whether
 * that run may go on. identifyCheckpointFile records the file's absolute path, device, inode and
 * time; the checks then compare the name, look for the same inode at the place the run would use,
 * and judge what stands at the output directory. enterRunFolder changes the process's current
 * directory, on which relative paths depend, so the file must be identified before it and
 * checkOutputPlace called after it. A refusal is a CliError, and no check changes a file.
 */
#include "cli/checkpoint/checkpoint_owner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>
#include <nlohmann/json.hpp>

#include "cli/checkpoint/run_checkpointer.h"
#include "cli/checkpoint/shell_words.h"
#include "cli/directory/previous_output.h"
#include "cli/input_error.h"

namespace velmora::cli {
namespace {

std::string fileNameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// Whether the summary.json of directory records the run the options give:
// its seed and schedule, and its corpus file.
bool summaryIsOfRun(const std::string& directory, const FitOptions& options) {
  std::ifstream in(directory + "/summary.json");
  // Parsing without exceptions turns a missing or malformed file into a discarded value, which
  // counts as another run.
  const nlohmann::json summary = nlohmann::json::parse(in, nullptr, false);
  if (summary.is_discarded() || !summary.is_object()) return false;
  const auto has = [&summary](const char* group, const char* key, const nlohmann::json& value) {
    const auto entries = summary.find(group);
    // A missing group or key counts as a difference, so an incomplete summary does not pass for
    // this run's.
    if (entries == summary.end() || !entries->is_object()) return false;
    const auto entry = entries->find(key);
    return entry != entries->end() && *entry == value;
  };
  // The first corpus file is compared as text with the path in the options, so another spelling of
  // the same path does not match.
  const auto files = summary.find("corpus");
  const bool sameCorpus = files != summary.end() && files->is_object() &&
                          files->contains("files") && (*files)["files"].is_array() &&
                          !(*files)["files"].empty() &&
                          (*files)["files"][0] == options.corpusPath;
  return sameCorpus && has("run", "seed", options.seed) &&
         has("run", "burnin", options.burnin) && has("run", "samples", options.samples) &&
         has("run", "lag", options.lag);
}

// A finished run writes its results after its last checkpoint.
bool writtenSince(const std::string& path, const CheckpointFile& file) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return false;
  const timespec& written = status.st_mtim;
  // Equal times count as written since, because a file system with coarse time stamps can give
  // both files the same one.
  return written.tv_sec > file.modified.tv_sec ||
         (written.tv_sec == file.modified.tv_sec && written.tv_nsec >= file.modified.tv_nsec);
}

// What is at the output directory's place, in words that follow its name,
// or "" for the finished output of this run.
std::string whatIsInTheWay(const std::string& outputDir, const CheckpointFile& file,
                           const FitOptions& options) {
  struct stat status {};
  if (::stat(outputDir.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
    return "is not a directory";
  std::string subcommand;
  // An empty reason means velmora wrote the directory, and subcommand then tells which results it
  // holds. For a fit, the summary must match the options and be no older than the checkpoint
  // before the run counts as finished.
  const std::string foreign = whyNotVelmoraOutput(outputDir, &subcommand);
  if (foreign.empty() && subcommand == "fit" && !summaryIsOfRun(outputDir, options))
    return "holds the results of another velmora run";
  if (foreign.empty() && subcommand == "fit")
    return writtenSince(outputDir + "/summary.json", file)
               ? ""
               : "holds the results of an earlier run of the same command, written before "
                 "the checkpoint";
  // An empty directory gets words of its own in place of the general reason.
  if (!foreign.empty() && std::filesystem::is_empty(outputDir)) return "is an empty directory";
  if (!foreign.empty()) return foreign;
  return "holds the results of velmora " + subcommand;
}

// Whether the fit's checkpoint place, from the current directory, is file.
bool isAtItsPlace(const CheckpointFile& file, const FitOptions& options) {
  // Device and inode identify the file itself, so a different spelling of the path or a link to it
  // still matches, while a copy does not.
  struct stat status {};
  return ::stat(checkpointPathFor(options.outputDir).c_str(), &status) == 0 &&
         status.st_dev == file.device && status.st_ino == file.inode;
}

// The folder the run would have been started in to keep its checkpoint
// where it is now: the checkpoint's folder less the folders of a relative
// -o (one without ".."); "" where there is none.
std::string folderFromPlace(const CheckpointFile& file, const FitOptions& options) {
  // If the run's own path is "res/a.x" and the file is now /new/res/a.x, the walk starts at
  // /new/res, strips "res" and gives /new. Were the file in /new/other, the names would differ and
  // the result be "".
  const std::filesystem::path own(checkpointPathFor(options.outputDir));
  if (own.is_absolute()) return "";
  std::filesystem::path folder = file.absolutePath.parent_path();
  std::vector<std::string> parts;
  for (const std::filesystem::path& part : own.parent_path()) parts.push_back(part.string());
  // Goes from the innermost folder outwards, since each match takes one name off the end of
  // folder.
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    if (part->empty() || *part == ".") continue;
    if (*part == ".." || folder.filename().string() != *part) return "";
    folder = folder.parent_path();
  }
  return folder.string();
}

std::string absoluteOf(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.string();
}

}  // namespace

CheckpointFile identifyCheckpointFile(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0)
    throw CliError(path + ": cannot read the checkpoint: " + std::strerror(errno));
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) throw CliError(path + ": cannot be resolved: " + error.message());
  // The absolute path is fixed now, while the current directory is still the one that path was
  // given from. Normalising works on the text alone and does not resolve links.
  return {path, absolute.lexically_normal(), status.st_dev, status.st_ino, status.st_mtim};
}

void checkCheckpointName(const CheckpointFile& file, const FitOptions& options) {
  // Compares the file names alone; the folder is enterRunFolder's concern.
  const std::string expected = fileNameOf(checkpointPathFor(options.outputDir));
  if (fileNameOf(file.path) == expected) return;
  throw CliError(file.path + ": the checkpoint is of the run that writes " + options.outputDir +
                 " (its checkpoint is " + expected + "), not of the directory it is named "
                 "for; both are left as they are");
}

std::string enterRunFolder(const CheckpointFile& file, const std::string& started,
                           const FitOptions& options) {
  const bool entered = ::chdir(started.c_str()) == 0;
  // Taken at once, before later calls can overwrite errno.
  const std::string enterError = entered ? "" : std::strerror(errno);
  if (entered && isAtItsPlace(file, options)) return "";
  struct stat status {};
  const std::string own = checkpointPathFor(options.outputDir);
  // lstat, so that a dangling link at the run's place also counts as something there.
  const bool placeTaken = entered && ::lstat(own.c_str(), &status) == 0;
  if (placeTaken)
    throw CliError(file.path + ": the checkpoint is not where its run keeps it (" +
                   absoluteOf(own) + ", which holds another file): it was copied from "
                   "there, and is resumed only there; it is left as it is");
  const std::string moved = folderFromPlace(file, options);
  // The folder worked out from the names is accepted only if the checkpoint's inode is found from
  // inside it. On success the process stays there, and the returned text tells of the move.
  if (!moved.empty() && ::chdir(moved.c_str()) == 0 && isAtItsPlace(file, options))
    return "the run was started in " + started + ", whose folder is now " + moved +
           ", so it goes on there";
  throw CliError(file.path + ": the checkpoint is not where its run keeps it (" + own +
                 " in " + started + (entered ? "" : ", which cannot be entered: " + enterError) +
                 "), nor where the run's -o puts it from another folder; it is left as it is");
}

// The run's own finished output is never replaced, even where the run was
// started with --force (which was for what stood there before it): a run
// killed after its results were in place, but before its checkpoint was
// removed, is finished.
void checkOutputPlace(const CheckpointFile& file, const FitOptions& options) {
  struct stat status {};
  // A relative output directory is looked up from the current directory. Nothing there means that
  // the way is free.
  if (::lstat(options.outputDir.c_str(), &status) != 0) return;
  const std::string inTheWay = whatIsInTheWay(options.outputDir, file, options);
  if (inTheWay.empty())
    throw CliError(options.outputDir + ": exists already, so the run finished; " + file.path +
                   " is left over from it and may be removed");
  if (options.force) return;
  throw CliError(options.outputDir + ": " + inTheWay + ", in the way of the interrupted run "
                 "whose state " + file.path + " keeps; the checkpoint is left as it is: move " +
                 options.outputDir + " away, then run " + resumeCommandFor(file.path));
}

}  // namespace velmora::cli
