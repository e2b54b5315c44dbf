// What `--force` may replace: a directory that velmora itself wrote. Such
// a directory holds velmora's output files and nothing else (model.mat,
// topics.txt, doc-topics.csv, loglik.csv, loglik.svg, summary.json, and
// velmora infer's doc-loglik.csv and predicted-classes.csv), each
// a regular file, and its summary.json begins as velmora writes it. The
// removal of one takes those files alone, so a file that velmora did not
// write is never deleted.
#pragma once

#include <string>
#include <vector>

namespace velmora::cli {

// The names of the files of an output directory.
const std::vector<std::string>& outputFileNames();

// Why directory is not a velmora output directory, in words that follow
// its name ("holds notes.txt, which velmora did not write"), or an empty
// string when it is one.
std::string whyNotVelmoraOutput(const std::string& directory);

// Removes velmora's output files from directory, then the directory; false
// (with the directory still there) when it held anything else.
bool removeVelmoraOutput(const std::string& directory);

}  // namespace velmora::cli
