// The directories that `--force` never replaces, whatever they hold: the
// current directory and every directory above it, and every directory
// that holds one of the run's input files, at any depth. Paths are
// compared after symbolic links are resolved, so a link to one of them,
// or a path through one, is the same directory; an input that is itself a
// link counts where the link is and where it points.
#pragma once

#include <string>
#include <vector>

namespace velmora::cli {

// Why the directory (a path without symbolic links, as realpath gives)
// must not be replaced, in words that follow its name ("holds the current
// directory"), or an empty string. Inputs that do not exist are left out:
// their readers report them.
std::string whyProtected(const std::string& resolvedDirectory,
                         const std::vector<std::string>& inputFiles);

// The path with every symbolic link resolved, or an empty string.
std::string resolvedPath(const std::string& path);

}  // namespace velmora::cli
