// Whether a MAT version 7.3 file that Mat73File wrote and closed is whole
// on the disk: its MAT header is there, HDF5's superblock says where the
// file ends and the file reaches that far, and HDF5 opens it and finds
// every variable written. (Every write HDF5 made was checked as it was
// made; this finds what a later failure of the disk would leave.)
#pragma once

#include <string>
#include <vector>

namespace velmora::cli {

// Throws CliError "PATH: cannot write: ..." saying what does not hold.
void checkWrittenMat73File(const std::string& path, const std::vector<std::string>& variables);

}  // namespace velmora::cli
