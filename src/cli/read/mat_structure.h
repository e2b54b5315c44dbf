// A first look at a MAT version 5 file before matio reads it: the header,
// and the tags of the data elements, which must lie within the file; every
// matrix's dimensions must fit in the bytes its element holds (each entry
// takes at least one), down through the elements of cells. A file cut
// short, or one whose sizes were damaged, is refused here: matio would read
// the whole elements before the cut, and would spend minutes on a cell
// whose damaged dimensions ask for billions of elements.
#pragma once

#include <string>

namespace velmora::cli {

// Throws CliError naming path and what is wrong.
void checkMatStructure(const std::string& path);

}  // namespace velmora::cli
