// A first look at a MAT file before matio reads it: the header, and, in a
// version 5 file (a version 7.3 one is HDF5, which checks its own), the tags of the data elements, which must lie within the file; every
// matrix's dimensions must fit in the bytes its element holds (each entry
// takes at least one), down through the elements of cells. A file cut
// short, or one whose sizes were damaged, is refused here: matio would read
// the whole elements before the cut, and would spend minutes on a cell
// whose damaged dimensions ask for billions of elements.
#pragma once

#include <string>

namespace velmora::modelfile {

// Throws ModelFileError naming path and what is wrong. Returns whether the
// file is version 7.3, whose HDF5 part is left to HDF5.
bool checkMatStructure(const std::string& path);

}  // namespace velmora::modelfile
