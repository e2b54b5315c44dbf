// A MAT version 7.3 file, written through HDF5 itself: what model.mat
// becomes when a variable would pass the 2 GB of a version 5 one. It is
// the layout MATLAB writes with -v7.3, which MATLAB, matio (and so every
// reader of model.mat) and h5py read: a 512-byte user block holding the
// MAT header (version 0x0200), then HDF5, each variable a dataset of its
// dimensions reversed (a column-major rows-by-columns matrix is HDF5's
// row-major columns-by-rows, so its data is written as it is held) with a
// MATLAB_class attribute; a cell a dataset of object references to its
// elements, kept in the group "#refs#"; text UTF-16 code units of class
// char; an empty array its dimensions, marked MATLAB_empty. Every HDF5
// call is checked (matio's version 7.3 writer is not, and fails badly
// when the disk does), and the file is flushed and checked whole once
// closed.
#pragma once

#include <hdf5.h>
#include <matio.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cli/write/column_cell.h"

namespace velmora::cli {

class Mat73File {
 public:
  // Creates path (or empties it); throws CliError naming it.
  explicit Mat73File(const std::string& path);
  ~Mat73File();
  Mat73File(const Mat73File&) = delete;
  Mat73File& operator=(const Mat73File&) = delete;

  // Writes one of the variables matio describes: a real double matrix
  // (column-major), a char row of UTF-16 units, or a cell of those. Throws
  // CliError "PATH: cannot write: ..." when HDF5 refuses.
  void write(const matvar_t& variable);
  // A cell of matrices made a block of columns at a time, each block
  // written into its element as it comes.
  void write(const char* name, const ColumnCell& cell);

  // Closes HDF5's file, writes the MAT header into the user block, flushes
  // the file to the disk and checks it holds every byte HDF5 wrote.
  void close();

 private:
  using Id = std::int64_t;

  Id writeElement(Id group, const std::string& name, const matvar_t& variable);
  Id writeNumbers(Id group, const std::string& name, const matvar_t& variable);
  Id writeEmpty(Id group, const std::string& name, const matvar_t& variable);
  Id writeCell(Id group, const std::string& name, const matvar_t& variable);
  Id writeColumns(Id group, const std::string& name, const ColumnCell& cell);
  Id writeReferences(Id group, const std::string& name, const std::vector<hsize_t>& dims,
                     const std::vector<hobj_ref_t>& references);
  void setClass(Id dataset, const char* matlabClass);
  void setIntAttribute(Id dataset, const char* name, Id type, int value);
  Id checked(Id id);
  void checked(int status) { checked(static_cast<Id>(status)); }
  [[noreturn]] void fail();
  void abandon();

  std::string path_;
  std::string variable_;  // the one being written, for the message
  std::vector<std::string> written_;
  Id file_ = -1;
  Id refs_ = -1;            // the group "#refs#"
  Id objects_ = -1;         // how datasets are made: without times
  std::uint64_t nextRef_ = 0;  // the next element's name there
};

}  // namespace velmora::cli
