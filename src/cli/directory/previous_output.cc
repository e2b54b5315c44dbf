#include "cli/directory/previous_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace velmora::cli {
namespace {

// How every summary.json that velmora writes begins (summary_writer.cc).
constexpr char kSummaryStart[] = "{\n  \"velmora\": \"";

bool writes(const OutputFiles& files, const std::string& name) {
  return std::find(files.names.begin(), files.names.end(), name) != files.names.end();
}

bool isOutputFileName(const std::string& name) {
  for (const OutputFiles& files : outputFilesOfSubcommands())
    if (writes(files, name)) return true;
  return false;
}

// "chain-N", N from 2 without a leading zero (chainFolderName).
bool isChainFolderName(const std::string& name) {
  const std::string prefix = "chain-";
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 3 ||
      name.compare(0, prefix.size(), prefix) != 0 || name[prefix.size()] == '0')
    return false;
  for (std::size_t k = prefix.size(); k < name.size(); ++k)
    if (name[k] < '0' || name[k] > '9') return false;
  return name != prefix + "1";
}

bool isDirectory(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

const OutputFiles& fitOutputFiles() { return outputFilesOfSubcommands().front(); }

// The first subcommand that writes every one of names, or null.
const OutputFiles* writerOfAll(const std::vector<std::string>& names) {
  for (const OutputFiles& files : outputFilesOfSubcommands()) {
    bool all = true;
    for (const std::string& name : names) all = all && writes(files, name);
    if (all) return &files;
  }
  return nullptr;
}

bool startsAsVelmoraSummary(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  char start[sizeof kSummaryStart] = {};
  const ssize_t length = ::read(fd, start, sizeof kSummaryStart - 1);
  ::close(fd);
  return length == static_cast<ssize_t>(sizeof kSummaryStart - 1) &&
         std::memcmp(start, kSummaryStart, sizeof kSummaryStart - 1) == 0;
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// The names in directory, "." and ".." aside; false when it cannot be read.
bool listNames(const std::string& directory, std::vector<std::string>& names) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(directory.c_str()));
  if (!dir) return false;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  return true;
}

// Why a chain's folder is not one that velmora wrote, or "".
std::string whyNotChainFolder(const std::string& folder, const std::string& name) {
  std::vector<std::string> names;
  if (!listNames(folder, names)) return "holds \"" + name + "\", which cannot be read";
  std::sort(names.begin(), names.end());
  for (const std::string& file : names) {
    struct stat status {};
    if (!writes(fitOutputFiles(), file) ||
        ::lstat((folder + "/" + file).c_str(), &status) != 0 || !S_ISREG(status.st_mode))
      return "holds \"" + name + "/" + file + "\", which velmora did not write";
  }
  return "";
}

}  // namespace

std::string chainFolderName(int chain) { return "chain-" + std::to_string(chain); }

const std::vector<OutputFiles>& outputFilesOfSubcommands() {
  static const std::vector<OutputFiles> subcommands = {
      {"fit",
       {"model.mat", "topics.txt", "doc-topics.csv", "doc-topics-sparse.csv", "topic-state.gz",
        "topic-word-weights.txt", "word-topic-counts.txt", "held-out.csv", "loglik.csv", "loglik.svg",
        "summary.json", "report.html"}},
      {"infer", {"doc-topics.csv", "doc-loglik.csv", "predicted-classes.csv", "summary.json"}}};
  return subcommands;
}

std::string whyNotVelmoraOutput(const std::string& directory, std::string* subcommand) {
  std::vector<std::string> names;
  if (!listNames(directory, names))
    return std::string("cannot be read: ") + std::strerror(errno);
  std::sort(names.begin(), names.end());
  std::vector<std::string> files;
  bool chainFolders = false;
  for (const std::string& name : names) {
    struct stat status {};
    if (isChainFolderName(name) && isDirectory(directory + "/" + name)) {
      const std::string why = whyNotChainFolder(directory + "/" + name, name);
      if (!why.empty()) return why;
      chainFolders = true;
      continue;
    }
    files.push_back(name);
    if (!isOutputFileName(name))
      return "holds \"" + name + "\", which velmora did not write";
    if (::lstat((directory + "/" + name).c_str(), &status) != 0 || !S_ISREG(status.st_mode))
      return "holds \"" + name + "\", which is not a file that velmora wrote";
  }
  const OutputFiles* writer = writerOfAll(files);
  if (writer == nullptr || (chainFolders && writer != &fitOutputFiles()))
    return "mixes the files of velmora fit and velmora infer";
  if (!startsAsVelmoraSummary(directory + "/summary.json"))
    return "has no summary.json of a velmora run, so velmora did not write it";
  if (subcommand != nullptr) *subcommand = writer->subcommand;
  return "";
}

namespace {

// ".NAME.XXXXXX": the temporary file an output file is written to before
// it is renamed (report_file.cc), which a run killed by SIGKILL leaves.
bool isTemporaryOfOutputFile(const std::string& entry) {
  for (const OutputFiles& files : outputFilesOfSubcommands())
    for (const std::string& name : files.names) {
      const std::string prefix = "." + name + ".";
      if (entry.size() == prefix.size() + 6 && entry.compare(0, prefix.size(), prefix) == 0)
        return true;
    }
  return false;
}

// Removes velmora's output files from directory, and the temporary files
// of the ones being written.
void removeOutputFiles(const std::string& directory) {
  for (const OutputFiles& files : outputFilesOfSubcommands())
    for (const std::string& name : files.names) ::unlink((directory + "/" + name).c_str());
  std::vector<std::string> names;
  if (listNames(directory, names))
    for (const std::string& name : names) {
      struct stat status {};
      const std::string path = directory + "/" + name;
      if (isTemporaryOfOutputFile(name) && ::lstat(path.c_str(), &status) == 0 &&
          S_ISREG(status.st_mode))
        ::unlink(path.c_str());
    }
}

}  // namespace

bool removeVelmoraOutput(const std::string& directory) {
  std::vector<std::string> names;
  if (listNames(directory, names))
    for (const std::string& name : names) {
      const std::string folder = directory + "/" + name;
      if (!isChainFolderName(name) || !isDirectory(folder)) continue;
      removeOutputFiles(folder);
      ::rmdir(folder.c_str());
    }
  removeOutputFiles(directory);
  return ::rmdir(directory.c_str()) == 0;
}

}  // namespace velmora::cli
