// Writes a whole text file, reporting any failure (a full disk included)
// with the file's name.
#pragma once

#include <string>

namespace velmora::cli {

void writeTextFile(const std::string& path, const std::string& content);

}  // namespace velmora::cli
