// What `--force` may replace: a directory that velmora itself wrote. Every
// subcommand that writes a directory (`velmora fit`, `velmora infer`)
// marks it with a summary.json that begins as velmora writes it; such a
// directory holds that subcommand's output files and nothing else, each a
// regular file. The removal of one takes those files alone (of any
// subcommand, since a staging directory a killed run left says not whose
// it was), so a file that velmora did not write is never deleted.
#pragma once

#include <string>
#include <vector>

namespace velmora::cli {

// The subcommands that write an output directory, and the names of the
// files each writes there. The output of `velmora fit --chains C` holds
// besides a folder of each chain c from 2 to C (chainFolderName), with
// files of velmora fit's names, and nothing else.
struct OutputFiles {
  const char* subcommand;  // "fit", "infer"
  std::vector<std::string> names;
};
const std::vector<OutputFiles>& outputFilesOfSubcommands();

// "chain-2" for chain 2.
std::string chainFolderName(int chain);

// Why directory is not an output directory of a velmora subcommand, in
// words that follow its name ("holds notes.txt, which velmora did not
// write"), or an empty string when it is one; then subcommand, if given,
// is set to the one that wrote it.
std::string whyNotVelmoraOutput(const std::string& directory, std::string* subcommand = nullptr);

// Removes velmora's output files from directory, then the directory; false
// (with the directory still there) when it held anything else.
bool removeVelmoraOutput(const std::string& directory);

}  // namespace velmora::cli
