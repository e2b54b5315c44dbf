// A model.mat that cannot be read as a model: the message names the file,
// the variable and what is wrong with it ("PATH: BETAOUT is -1, ...").
#pragma once

#include <stdexcept>

namespace velmora::modelfile {

class ModelFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace velmora::modelfile
