// What a checkpoint records of the fit's input files, so that a resume of
// a changed file is refused even where the sampler's inputs stay the same
// (a renamed word or document, which the outputs print): each file's
// size and zlib crc32, one line a file.
#pragma once

#include <string>
#include <vector>

namespace velmora::cli {

// "SIZE CRC32 PATH" a line; throws CliError naming a file that cannot be read.
std::string digestOfFiles(const std::vector<std::string>& paths);

// The first line of `now` that differs from `then`, as the path it names,
// or an empty string when they agree.
std::string firstChangedFile(const std::string& then, const std::string& now);

}  // namespace velmora::cli
