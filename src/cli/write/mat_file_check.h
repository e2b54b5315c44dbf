// Whether a MAT version 5 file that matio wrote is whole on the disk.
// matio does not check every write it makes, so a write refused half-way
// (a full disk, a file-size limit) can leave a file cut short or with its
// later bytes shifted, and Mat_Close still succeed. What matio writes is
// fully determined by its sizes: the 128-byte header, then one matrix
// element per variable, in which the flags, the dimensions and the name
// come first, then either the data (one element of exactly as many
// entries as the dimensions say) or, for a cell, exactly as many matrix
// elements; every element ends where its tag says. A lost or shifted
// piece breaks one of these equalities, so the file is whole when they
// all hold, the variables are the ones written, in order, and the last
// ends exactly at the end of the file.
#pragma once

#include <string>
#include <vector>

namespace velmora::cli {

// Throws CliError "PATH: cannot write: ..." saying what does not hold.
void checkWrittenMatFile(const std::string& path, const std::vector<std::string>& variables);

}  // namespace velmora::cli
