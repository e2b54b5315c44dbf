/*
 * Reads one variable of an HDF5 file into matio's structure, going by the dataset's MATLAB_class
 * attribute. readMat73Variable takes a cell apart itself and hands each object it refers to, like
 * a plain double or char dataset, to element, which chooses between the reader of empty arrays and
 * that of stored data. A type, shape or read that does not fit gives nullptr. Identifiers are held
 * in Handle, so the early returns close them.
 */
#include "modelfile/mat73_variables.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace velmora::modelfile {
namespace {

// An HDF5 identifier, closed with its own function when it goes.
class Handle {
 public:
  // closeFunction must suit the kind of identifier, as H5Aclose does an attribute. A negative id,
  // HDF5's sign of failure, is held but not closed.
  Handle(hid_t id, herr_t (*closeFunction)(hid_t)) : id_(id), close_(closeFunction) {}
  ~Handle() {
    if (id_ >= 0) close_(id_);
  }
  // A copy would close the same identifier a second time.
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  hid_t get() const { return id_; }
  bool valid() const { return id_ >= 0; }

 private:
  hid_t id_;
  herr_t (*close_)(hid_t);
};

// The text of a string attribute, or "" where there is none.
std::string stringAttribute(hid_t object, const char* name) {
  if (H5Aexists(object, name) <= 0) return "";
  Handle attribute(H5Aopen(object, name, H5P_DEFAULT), H5Aclose);
  if (!attribute.valid()) return "";
  Handle type(H5Aget_type(attribute.get()), H5Tclose);
  // A variable-length string is read as a pointer, not as characters, so only fixed-length ones
  // are taken.
  if (!type.valid() || H5Tget_class(type.get()) != H5T_STRING || H5Tis_variable_str(type.get()) > 0)
    return "";
  const std::size_t size = H5Tget_size(type.get());
  std::string text(size, '\0');
  if (size == 0 || H5Aread(attribute.get(), type.get(), &text[0]) < 0) return "";
  // Going through c_str ends the text at its first null byte, so padding cannot spoil a comparison
  // with "char" or "cell".
  return std::string(text.c_str());
}

bool isMarkedEmpty(hid_t object) { return H5Aexists(object, "MATLAB_empty") > 0; }

// A dataset's dimensions, MATLAB's order (HDF5's reversed).
std::vector<std::size_t> matlabDims(hid_t dataset) {
  Handle space(H5Dget_space(dataset), H5Sclose);
  if (!space.valid()) return {};
  const int rank = H5Sget_simple_extent_ndims(space.get());
  if (rank < 1 || rank > 8) return {};
  hsize_t dims[8] = {};
  if (H5Sget_simple_extent_dims(space.get(), dims, nullptr) < 0) return {};
  std::vector<std::size_t> result;
  // HDF5 dimensions {3, 2} become 2 by 3. The values lie in the same order under both readings, so
  // none are moved.
  for (int k = rank - 1; k >= 0; --k) result.push_back(static_cast<std::size_t>(dims[k]));
  if (result.size() == 1) result.push_back(1);
  return result;
}

// An empty array: its MATLAB dimensions are its data.
Matvar emptyElement(hid_t dataset, matio_classes matlabClass, const char* name = nullptr) {
  // The dataset is a vector with one entry per MATLAB dimension: for a 0 by 0 array its extent,
  // read into rank, is 2 and its values are 0 and 0. A product other than zero contradicts the
  // empty mark.
  Handle space(H5Dget_space(dataset), H5Sclose);
  if (!space.valid() || H5Sget_simple_extent_ndims(space.get()) != 1) return nullptr;
  hsize_t rank = 0;
  if (H5Sget_simple_extent_dims(space.get(), &rank, nullptr) < 0 || rank < 2 || rank > 8)
    return nullptr;
  std::vector<std::uint64_t> dims(rank);
  if (H5Dread(dataset, H5T_NATIVE_UINT64, H5S_ALL, H5S_ALL, H5P_DEFAULT, dims.data()) < 0)
    return nullptr;
  std::vector<std::size_t> sizes(dims.begin(), dims.end());
  std::size_t entries = 1;
  for (std::size_t size : sizes) entries *= size;
  if (entries != 0) return nullptr;
  const matio_types type = matlabClass == MAT_C_CHAR ? MAT_T_UINT16
                           : matlabClass == MAT_C_CELL ? MAT_T_CELL
                                                       : MAT_T_DOUBLE;
  return Matvar(Mat_VarCreate(name, matlabClass, type, static_cast<int>(sizes.size()),
                              sizes.data(), nullptr, 0));
}

// A real double matrix or a char array, its data read into memory that
// the variable then owns.
Matvar numbersElement(hid_t dataset, bool text, const char* name) {
  Handle type(H5Dget_type(dataset), H5Tclose);
  if (!type.valid()) return nullptr;
  const H5T_class_t typeClass = H5Tget_class(type.get());
  const std::size_t size = H5Tget_size(type.get());
  // Width and class must both match; complex numbers, which MATLAB stores as a compound type, are
  // turned away here.
  if (text ? (typeClass != H5T_INTEGER || size != 2) : (typeClass != H5T_FLOAT || size != 8))
    return nullptr;
  std::vector<std::size_t> dims = matlabDims(dataset);
  if (dims.empty()) return nullptr;
  std::size_t entries = 1;
  for (std::size_t n : dims) entries *= n;
  // matio releases data with free, hence malloc. At least one byte is asked for, so a null pointer
  // can only mean failure.
  void* data = std::malloc(entries * size > 0 ? entries * size : 1);
  if (data == nullptr) return nullptr;
  if (H5Dread(dataset, text ? H5T_NATIVE_UINT16 : H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL,
              H5P_DEFAULT, data) < 0) {
    std::free(data);
    return nullptr;
  }
  // The flag keeps matio from copying the data but also from freeing it, until mem_conserve is
  // cleared below.
  Matvar variable(Mat_VarCreate(name, text ? MAT_C_CHAR : MAT_C_DOUBLE,
                                text ? MAT_T_UINT16 : MAT_T_DOUBLE, static_cast<int>(dims.size()),
                                dims.data(), data, MAT_F_DONT_COPY_DATA));
  if (variable == nullptr) {
    std::free(data);
    return nullptr;
  }
  variable->mem_conserve = 0;  // the variable frees its data
  return variable;
}

Matvar element(hid_t object, const char* name = nullptr) {
  if (H5Iget_type(object) != H5I_DATASET) return nullptr;
  const std::string matlabClass = stringAttribute(object, "MATLAB_class");
  const bool text = matlabClass == "char";
  // A cell inside a cell also ends here, and with it the reading of the outer cell.
  if (!text && matlabClass != "double") return nullptr;
  if (isMarkedEmpty(object)) return emptyElement(object, text ? MAT_C_CHAR : MAT_C_DOUBLE, name);
  return numbersElement(object, text, name);
}

}  // namespace

Matvar readMat73Variable(hid_t file, const char* name) {
  if (H5Lexists(file, name, H5P_DEFAULT) <= 0) return nullptr;
  Handle dataset(H5Dopen2(file, name, H5P_DEFAULT), H5Dclose);
  if (!dataset.valid()) return nullptr;
  if (stringAttribute(dataset.get(), "MATLAB_class") != "cell") return element(dataset.get(), name);
  if (isMarkedEmpty(dataset.get())) return emptyElement(dataset.get(), MAT_C_CELL, name);
  Handle type(H5Dget_type(dataset.get()), H5Tclose);
  if (!type.valid() || H5Tget_class(type.get()) != H5T_REFERENCE) return nullptr;
  std::vector<std::size_t> dims = matlabDims(dataset.get());
  if (dims.size() != 2) return nullptr;
  std::vector<hobj_ref_t> references(dims[0] * dims[1]);
  if (!references.empty() && H5Dread(dataset.get(), H5T_STD_REF_OBJ, H5S_ALL, H5S_ALL,
                                     H5P_DEFAULT, references.data()) < 0)
    return nullptr;
  Matvar cell(Mat_VarCreate(name, MAT_C_CELL, MAT_T_CELL, 2, dims.data(), nullptr, 0));
  if (cell == nullptr) return nullptr;
  for (std::size_t k = 0; k < references.size(); ++k) {
    // A reference can lead to any kind of object, so H5Oclose closes it, and element checks that
    // it is a dataset.
    Handle object(H5Rdereference2(dataset.get(), H5P_DEFAULT, H5R_OBJECT, &references[k]),
                  H5Oclose);
    if (!object.valid()) return nullptr;
    Matvar entry = element(object.get());
    if (entry == nullptr) return nullptr;
    // The cell takes over the entry, hence release. k runs in MATLAB's column order, the order in
    // which the references were read.
    Mat_VarSetCell(cell.get(), static_cast<int>(k), entry.release());
  }
  return cell;
}

}  // namespace velmora::modelfile
