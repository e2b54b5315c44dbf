#include "cli/directory/leftover_staging.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "cli/directory/previous_output.h"

namespace velmora::cli {
namespace {

// mkdtemp's six characters after ".NAME.KIND-".
bool isHiddenDirectoryOf(const std::string& entry, const std::string& name, const char* kind) {
  const std::string prefix = "." + name + "." + kind + "-";
  return entry.size() == prefix.size() + 6 && entry.compare(0, prefix.size(), prefix) == 0;
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

std::vector<std::string> removeLeftoverStaging(const std::string& parent, const std::string& name) {
  std::vector<std::string> found;
  {
    std::unique_ptr<DIR, DirCloser> dir(::opendir(parent.c_str()));
    if (!dir) return {};
    while (const dirent* entry = ::readdir(dir.get())) {
      const std::string entryName = entry->d_name;
      if (isHiddenDirectoryOf(entryName, name, "tmp") || isHiddenDirectoryOf(entryName, name, "old"))
        found.push_back(parent + "/" + entryName);
    }
  }
  std::vector<std::string> left;
  for (const std::string& path : found) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) continue;
    if (!removeVelmoraOutput(path)) left.push_back(path);
  }
  return left;
}

}  // namespace velmora::cli
