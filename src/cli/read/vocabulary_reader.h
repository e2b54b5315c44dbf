// The vocabulary file of the UCI and token-list formats: line w holds word
// w (1-based), so the file's line count is the vocabulary size.
#pragma once

#include <string>
#include <vector>

namespace velmora::cli {

// Throws CliError at the line of an empty or repeated word.
std::vector<std::string> readVocabulary(const std::string& path);

}  // namespace velmora::cli
