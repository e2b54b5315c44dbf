// model.mat open for reading through matio, and its variables as the
// reader takes them: real double matrices of a known shape, column cells,
// rows of text. Every failure is a ModelFileError naming the file and the
// variable ("PATH: PHI{2} is not a real 3-by-2 double matrix: ...").
#pragma once

#include <matio.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velmora::modelfile {

struct MatvarDeleter {
  void operator()(matvar_t* variable) const { Mat_VarFree(variable); }
};
using Matvar = std::unique_ptr<matvar_t, MatvarDeleter>;

class MatFile {
 public:
  // Checks the file's structure (modelfile/mat_structure.h), then opens it.
  explicit MatFile(const std::string& path);
  ~MatFile();
  MatFile(const MatFile&) = delete;
  MatFile& operator=(const MatFile&) = delete;

  [[noreturn]] void fail(const std::string& what) const;
  bool has(const char* name) const;
  // The variable with its data; fails when it is missing (saying why
  // ifMissing), or listed but cannot be read whole.
  Matvar read(const char* name, const std::string& ifMissing) const;

 private:
  std::string path_;
  mat_t* file_ = nullptr;
  // A version 7.3 file open through HDF5 too, whose cells are read so
  // (modelfile/mat73_variables.h); -1 for version 5.
  std::int64_t hdf5_ = -1;
};

// A size that any value matches.
constexpr std::size_t kAnySize = static_cast<std::size_t>(-1);

// The shape a matrix or cell must have; why is added to the message of one
// that has another ("" for none).
struct Shape {
  std::size_t rows = kAnySize, columns = kAnySize;
  std::string why;
};

// The entries of a real double matrix, column-major. A matrix without
// entries matches every shape of no entries.
std::vector<double> doubleMatrix(const MatFile& file, const matvar_t* variable,
                                 const std::string& what, const Shape& shape);

// The entries of a column cell (shape.columns is taken as 1).
std::vector<const matvar_t*> columnCell(const MatFile& file, const matvar_t& variable,
                                        const std::string& what, const Shape& shape);

// A row of text (a char row, stored as UTF-16, UTF-8 or bytes), as UTF-8.
std::string textRow(const MatFile& file, const matvar_t* variable, const std::string& what);

}  // namespace velmora::modelfile
