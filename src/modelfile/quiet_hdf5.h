// HDF5 prints its error stack to stderr; velmora says what failed itself.
// While a QuietHdf5 lives the stack is not printed; the handler is put back
// after, for whoever else uses HDF5 in the process (matio reads version 7.3
// files through it).
#pragma once

#include <hdf5.h>

namespace velmora::modelfile {

class QuietHdf5 {
 public:
  QuietHdf5() {
    H5Eget_auto2(H5E_DEFAULT, &handler_, &data_);
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  }
  ~QuietHdf5() { H5Eset_auto2(H5E_DEFAULT, handler_, data_); }
  QuietHdf5(const QuietHdf5&) = delete;
  QuietHdf5& operator=(const QuietHdf5&) = delete;

 private:
  H5E_auto2_t handler_ = nullptr;
  void* data_ = nullptr;
};

}  // namespace velmora::modelfile
