#include "cli/write/mat73_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <hdf5.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <type_traits>

#include "cli/input_error.h"
#include "cli/write/checked_file.h"
#include "cli/write/mat73_file_check.h"
#include "modelfile/quiet_hdf5.h"

namespace velmora::cli {
namespace {

static_assert(std::is_same_v<hid_t, std::int64_t>, "HDF5 1.10's identifiers are 64 bits");

// The user block MATLAB's HDF5 files begin with, whose first 128 bytes are
// the MAT header.
constexpr hsize_t kUserBlockBytes = 512;
constexpr std::size_t kHeaderBytes = 128;

// An HDF5 identifier, closed with its own function when it goes.
class Handle {
 public:
  Handle(hid_t id, herr_t (*closeFunction)(hid_t)) : id_(id), close_(closeFunction) {}
  ~Handle() {
    if (id_ >= 0) close_(id_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  hid_t get() const { return id_; }
  // Closes it now, reporting the status.
  herr_t close() {
    const herr_t status = close_(id_);
    id_ = -1;
    return status;
  }
  // Hands it on, open.
  hid_t handOn() {
    const hid_t id = id_;
    id_ = -1;
    return id;
  }

 private:
  hid_t id_;
  herr_t (*close_)(hid_t);
};

using modelfile::QuietHdf5;

// The MAT header, as matio reads a version 7.3 one: text padded with
// spaces to 116 bytes, 8 bytes of subsystem offset, version 0x0200, "IM".
std::string matHeader() {
  std::string header = "MATLAB 7.3 MAT-file, written by velmora " VELMORA_VERSION;
  header.resize(116, ' ');
  header.append(8, '\0');
  header += std::string("\x00\x02", 2);
  header += "IM";
  return header;
}

// A matrix's HDF5 dimensions: MATLAB's, reversed.
std::vector<hsize_t> reversedDims(const matvar_t& variable) {
  std::vector<hsize_t> dims;
  for (int k = variable.rank - 1; k >= 0; --k) dims.push_back(variable.dims[k]);
  return dims;
}

std::size_t entriesOf(const matvar_t& variable) {
  std::size_t entries = 1;
  for (int k = 0; k < variable.rank; ++k) entries *= variable.dims[k];
  return entries;
}

}  // namespace

Mat73File::Mat73File(const std::string& path) : path_(path) {
  // A file HDF5 could not close (one it could not create, whose superblock
  // found the disk full) it tries to close again at the exit, looping; the
  // files written whole are closed here, so none needs that.
  H5dont_atexit();
  const QuietHdf5 quiet;
  errno = 0;
  Handle create(H5Pcreate(H5P_FILE_CREATE), H5Pclose);
  Handle access(H5Pcreate(H5P_FILE_ACCESS), H5Pclose);
  if (create.get() < 0 || access.get() < 0 ||
      H5Pset_userblock(create.get(), kUserBlockBytes) < 0 ||
      H5Pset_fclose_degree(access.get(), H5F_CLOSE_STRONG) < 0)
    throw CliError(path + ": cannot create: HDF5 cannot be set up");
  // Made first, so that what HDF5 cannot do is a write that failed.
  const int made = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (made < 0) throw CliError(path + ": cannot create: " + std::strerror(errno));
  if (::close(made) != 0) CheckedFile::fail(path, errno);
  errno = 0;
  file_ = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, create.get(), access.get());
  if (file_ < 0) CheckedFile::fail(path, errno != 0 ? errno : EIO);
  // Objects without times, so that the same run writes the same bytes.
  objects_ = H5Pcreate(H5P_DATASET_CREATE);
  Handle group(H5Pcreate(H5P_GROUP_CREATE), H5Pclose);
  if (objects_ < 0 || group.get() < 0 || H5Pset_obj_track_times(objects_, false) < 0 ||
      H5Pset_obj_track_times(group.get(), false) < 0)
    fail();
  refs_ = H5Gcreate2(file_, "#refs#", H5P_DEFAULT, group.get(), H5P_DEFAULT);
  if (refs_ < 0) fail();
}

Mat73File::~Mat73File() {
  abandon();
  if (objects_ >= 0) H5Pclose(objects_);
}

// HDF5 keeps a file whose close failed (a full disk), to flush it again,
// and crashes on it later. So a file given up has its descriptor pointed
// at an empty file in memory first, to which the rest of the flush goes,
// and its close succeeds; the file on the disk is left as the failure
// left it, for the caller to remove.
void Mat73File::abandon() {
  if (file_ < 0) return;
  const QuietHdf5 quiet;
  const int error = errno;
  int* fd = nullptr;
  const int sink = ::memfd_create("velmora-abandoned-mat", MFD_CLOEXEC);
  if (sink >= 0 && H5Fget_vfd_handle(file_, H5P_DEFAULT, reinterpret_cast<void**>(&fd)) >= 0 &&
      fd != nullptr)
    ::dup3(sink, *fd, O_CLOEXEC);
  if (sink >= 0) ::close(sink);
  if (refs_ >= 0) H5Gclose(refs_);
  H5Fclose(file_);
  refs_ = -1;
  file_ = -1;
  errno = error;
}

void Mat73File::fail() {
  const int error = errno != 0 ? errno : EIO;
  abandon();
  CheckedFile::fail(path_, error);
}

Mat73File::Id Mat73File::checked(Id id) {
  if (id < 0) fail();
  return id;
}

void Mat73File::write(const matvar_t& variable) {
  const QuietHdf5 quiet;
  variable_ = variable.name != nullptr ? variable.name : "a variable";
  errno = 0;
  Handle dataset(writeElement(file_, variable_, variable), H5Dclose);
  checked(dataset.close());
  written_.push_back(variable_);
  variable_.clear();
}

void Mat73File::write(const char* name, const ColumnCell& cell) {
  const QuietHdf5 quiet;
  variable_ = name;
  errno = 0;
  // A cell without entries, or of empty matrices, is written as matio
  // describes it.
  if (cell.cells == 0 || cell.rows == 0 || cell.columns == 0) {
    std::size_t elementDims[2] = {cell.rows, cell.columns};
    struct Elements {
      std::vector<matvar_t*> list;
      ~Elements() {
        for (matvar_t* element : list) Mat_VarFree(element);
      }
    } owned;
    std::vector<matvar_t*>& elements = owned.list;
    for (std::size_t k = 0; k < cell.cells; ++k)
      elements.push_back(Mat_VarCreate(nullptr, MAT_C_DOUBLE, MAT_T_DOUBLE, 2, elementDims,
                                       nullptr, MAT_F_DONT_COPY_DATA));
    std::size_t dims[2] = {cell.cells, 1};
    matvar_t variable{};
    variable.name = const_cast<char*>(name);
    variable.rank = 2;
    variable.dims = dims;
    variable.class_type = MAT_C_CELL;
    variable.data_type = MAT_T_CELL;
    variable.data = elements.data();
    Handle dataset(writeElement(file_, variable_, variable), H5Dclose);
    checked(dataset.close());
  } else {
    Handle dataset(writeColumns(file_, variable_, cell), H5Dclose);
    checked(dataset.close());
  }
  written_.push_back(variable_);
  variable_.clear();
}

Mat73File::Id Mat73File::writeElement(Id group, const std::string& name,
                                      const matvar_t& variable) {
  if (entriesOf(variable) == 0) return writeEmpty(group, name, variable);
  if (variable.class_type == MAT_C_CELL) return writeCell(group, name, variable);
  return writeNumbers(group, name, variable);
}

Mat73File::Id Mat73File::writeNumbers(Id group, const std::string& name,
                                      const matvar_t& variable) {
  const bool text = variable.class_type == MAT_C_CHAR;
  if ((text ? variable.data_type != MAT_T_UINT16 : variable.class_type != MAT_C_DOUBLE) ||
      variable.isComplex || variable.data == nullptr)
    throw CliError(path_ + ": cannot write " + variable_ + ": not a real double matrix or text");
  const hid_t type = text ? H5T_STD_U16LE : H5T_IEEE_F64LE;
  const hid_t memoryType = text ? H5T_NATIVE_UINT16 : H5T_NATIVE_DOUBLE;
  const std::vector<hsize_t> dims = reversedDims(variable);
  Handle space(checked(H5Screate_simple(static_cast<int>(dims.size()), dims.data(), nullptr)),
               H5Sclose);
  const hid_t dataset = checked(H5Dcreate2(group, name.c_str(), type, space.get(), H5P_DEFAULT,
                                           objects_, H5P_DEFAULT));
  Handle owned(dataset, H5Dclose);
  checked(H5Dwrite(dataset, memoryType, H5S_ALL, H5S_ALL, H5P_DEFAULT, variable.data));
  setClass(dataset, text ? "char" : "double");
  if (text) setIntAttribute(dataset, "MATLAB_int_decode", H5T_NATIVE_INT32, 2);
  return owned.handOn();  // the caller closes it
}

// An array without entries: its MATLAB dimensions, marked empty.
Mat73File::Id Mat73File::writeEmpty(Id group, const std::string& name, const matvar_t& variable) {
  std::vector<std::uint64_t> dims(variable.dims, variable.dims + variable.rank);
  const hsize_t rank = dims.size();
  Handle space(checked(H5Screate_simple(1, &rank, nullptr)), H5Sclose);
  const hid_t dataset = checked(H5Dcreate2(group, name.c_str(), H5T_STD_U64LE, space.get(),
                                           H5P_DEFAULT, objects_, H5P_DEFAULT));
  Handle owned(dataset, H5Dclose);
  checked(H5Dwrite(dataset, H5T_NATIVE_UINT64, H5S_ALL, H5S_ALL, H5P_DEFAULT, dims.data()));
  setClass(dataset, variable.class_type == MAT_C_CELL   ? "cell"
                    : variable.class_type == MAT_C_CHAR ? "char"
                                                        : "double");
  if (variable.class_type == MAT_C_CHAR)
    setIntAttribute(dataset, "MATLAB_int_decode", H5T_NATIVE_INT32, 2);
  setIntAttribute(dataset, "MATLAB_empty", H5T_NATIVE_UINT32, 1);
  return owned.handOn();
}

// Each element in "#refs#" under the next number, then the references.
Mat73File::Id Mat73File::writeCell(Id group, const std::string& name, const matvar_t& variable) {
  const std::size_t entries = entriesOf(variable);
  const auto* const* elements = static_cast<matvar_t* const*>(variable.data);
  std::vector<hobj_ref_t> references(entries);
  for (std::size_t k = 0; k < entries; ++k) {
    if (elements == nullptr || elements[k] == nullptr)
      throw CliError(path_ + ": cannot write " + variable_ + ": a cell without its element");
    const std::string element = std::to_string(nextRef_++);
    Handle written(writeElement(refs_, element, *elements[k]), H5Dclose);
    checked(H5Rcreate(&references[k], refs_, element.c_str(), H5R_OBJECT, -1));
    checked(written.close());
  }
  return writeReferences(group, name, reversedDims(variable), references);
}

// The cell's dataset of references to its elements, of the cell's HDF5
// dimensions.
Mat73File::Id Mat73File::writeReferences(Id group, const std::string& name,
                                         const std::vector<hsize_t>& dims,
                                         const std::vector<hobj_ref_t>& references) {
  Handle space(checked(H5Screate_simple(static_cast<int>(dims.size()), dims.data(), nullptr)),
               H5Sclose);
  const hid_t dataset = checked(H5Dcreate2(group, name.c_str(), H5T_STD_REF_OBJ, space.get(),
                                           H5P_DEFAULT, objects_, H5P_DEFAULT));
  Handle owned(dataset, H5Dclose);
  checked(H5Dwrite(dataset, H5T_STD_REF_OBJ, H5S_ALL, H5S_ALL, H5P_DEFAULT, references.data()));
  setClass(dataset, "cell");
  return owned.handOn();
}

// Each element a rows-by-columns double matrix (HDF5's columns-by-rows),
// written a block of columns, a run of HDF5 rows, at a time.
Mat73File::Id Mat73File::writeColumns(Id group, const std::string& name, const ColumnCell& cell) {
  std::vector<hobj_ref_t> references(cell.cells);
  const std::size_t perBlock = columnsPerBlock(cell.rows, cell.columns);
  std::vector<double> block(cell.rows * perBlock);
  for (std::size_t k = 0; k < cell.cells; ++k) {
    const std::string element = std::to_string(nextRef_++);
    const hsize_t dims[2] = {cell.columns, cell.rows};
    Handle space(checked(H5Screate_simple(2, dims, nullptr)), H5Sclose);
    Handle dataset(checked(H5Dcreate2(refs_, element.c_str(), H5T_IEEE_F64LE, space.get(),
                                      H5P_DEFAULT, objects_, H5P_DEFAULT)),
                   H5Dclose);
    cell.start(k);
    for (std::size_t first = 0; first < cell.columns; first += perBlock) {
      const std::size_t count = std::min(perBlock, cell.columns - first);
      cell.next(count, block.data());
      const hsize_t start[2] = {first, 0};
      const hsize_t extent[2] = {count, cell.rows};
      checked(H5Sselect_hyperslab(space.get(), H5S_SELECT_SET, start, nullptr, extent, nullptr));
      Handle memory(checked(H5Screate_simple(2, extent, nullptr)), H5Sclose);
      checked(H5Dwrite(dataset.get(), H5T_NATIVE_DOUBLE, memory.get(), space.get(), H5P_DEFAULT,
                       block.data()));
    }
    setClass(dataset.get(), "double");
    checked(H5Rcreate(&references[k], refs_, element.c_str(), H5R_OBJECT, -1));
    checked(dataset.close());
  }
  // The cell is NS-by-1, so HDF5 holds it 1-by-NS.
  return writeReferences(group, name, {1, cell.cells}, references);
}

// MATLAB_class: the class's name, a string of exactly its length.
void Mat73File::setClass(Id dataset, const char* matlabClass) {
  Handle type(checked(H5Tcopy(H5T_C_S1)), H5Tclose);
  checked(H5Tset_size(type.get(), std::strlen(matlabClass)));
  Handle space(checked(H5Screate(H5S_SCALAR)), H5Sclose);
  Handle attribute(checked(H5Acreate2(dataset, "MATLAB_class", type.get(), space.get(),
                                      H5P_DEFAULT, H5P_DEFAULT)),
                   H5Aclose);
  checked(H5Awrite(attribute.get(), type.get(), matlabClass));
  checked(attribute.close());
}

void Mat73File::setIntAttribute(Id dataset, const char* name, Id type, int value) {
  Handle space(checked(H5Screate(H5S_SCALAR)), H5Sclose);
  Handle attribute(checked(H5Acreate2(dataset, name, type, space.get(), H5P_DEFAULT, H5P_DEFAULT)),
                   H5Aclose);
  const std::int32_t entry = value;
  checked(H5Awrite(attribute.get(), H5T_NATIVE_INT32, &entry));
  checked(attribute.close());
}

void Mat73File::close() {
  {
    const QuietHdf5 quiet;
    errno = 0;
    if (H5Gclose(refs_) < 0) fail();
    refs_ = -1;
    // Flushed first, so that what fails fails while the file can still be
    // given up (HDF5 crashes on a file whose close failed).
    if (H5Fflush(file_, H5F_SCOPE_GLOBAL) < 0) fail();
    const hid_t file = file_;
    file_ = -1;
    if (H5Fclose(file) < 0) fail();
  }
  // The header goes into the user block HDF5 left for it, which it never
  // writes itself.
  const std::string header = matHeader();
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) CheckedFile::fail(path_, errno);
  CheckedFile file(fd, path_);
  file.write(header.data(), kHeaderBytes);
  file.finish();
  checkWrittenMat73File(path_, written_);
}

}  // namespace velmora::cli
