// A path as a word a POSIX shell reads back unchanged, for the commands
// the tool prints for people to paste: left as it is when it holds only
// characters no shell treats specially, else in single quotes (a single
// quote inside as '\''); one that begins with '-' gets "./" first, so
// that it is not read as an option.
#pragma once

#include <string>

namespace velmora::cli {

std::string shellWord(const std::string& path);

// "velmora resume DIR", DIR quoted as shellWord does.
std::string resumeCommandFor(const std::string& outputDir);

}  // namespace velmora::cli
