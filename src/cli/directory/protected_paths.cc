#include "cli/directory/protected_paths.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

namespace velmora::cli {
namespace {

// True when path is directory or lies below it.
bool isWithin(const std::string& path, const std::string& directory) {
  if (path == directory || directory == "/") return true;
  return path.size() > directory.size() && path.compare(0, directory.size(), directory) == 0 &&
         path[directory.size()] == '/';
}

// Where the file is named: its folder resolved, its own name kept, so that
// a link counts where the link itself is.
std::string placeOfName(const std::string& path) {
  const std::filesystem::path named(path);
  const std::string folder = resolvedPath(named.has_parent_path() ? named.parent_path().string() : ".");
  if (folder.empty()) return "";
  return (folder == "/" ? "" : folder) + "/" + named.filename().string();
}

}  // namespace

std::string resolvedPath(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) == nullptr ? "" : resolved;
}

std::string whyProtected(const std::string& resolvedDirectory,
                         const std::vector<std::string>& inputFiles) {
  const std::string current = resolvedPath(".");
  if (current == resolvedDirectory) return "is the current directory";
  if (!current.empty() && isWithin(current, resolvedDirectory))
    return "holds the current directory (" + current + ")";
  for (const std::string& input : inputFiles) {
    struct stat status {};
    if (::lstat(input.c_str(), &status) != 0) continue;
    const std::string target = resolvedPath(input);
    const std::string link = placeOfName(input);
    if ((!target.empty() && isWithin(target, resolvedDirectory)) ||
        (!link.empty() && isWithin(link, resolvedDirectory)))
      return "holds " + input + ", an input of this run";
  }
  return "";
}

}  // namespace velmora::cli
