// A variable of a version 7.3 MAT file read through HDF5 itself. matio
// names every element it reads from a cell with H5Iget_name, which for an
// object reached by a reference searches the file from its root, through
// "#refs#" where every element lies: a cell of N texts takes N^2/2 steps,
// hours for the names of 200,000 documents; and matio finds any variable
// by reading the information of those before it, cells and all. Here the
// variable is opened by its name, a cell's references are followed, and
// the data read directly, in the time of their bytes.
#pragma once

#include <hdf5.h>

#include "modelfile/mat_variables.h"

namespace velmora::modelfile {

// The variable name of file, a real double matrix, a char array (of
// UTF-16 units) or a cell of those, or empty, as matio would give it;
// nullptr for any other variable, or anything HDF5 cannot read, which
// matio then reads (and reports) as before.
Matvar readMat73Variable(hid_t file, const char* name);

}  // namespace velmora::modelfile
