// The one error of the inference library: a model, a document or an option
// that the inference cannot take, with what is wrong and where, found
// before any work is done. Indices in the messages are 0-based, as the
// C++ interface numbers things; a front end checks its own inputs first,
// in its own terms.
#pragma once

#include <sstream>
#include <stdexcept>
#include <string>

namespace velmora::inference {

class InferenceError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The parts written one after another, as a stream writes them.
template <typename... Parts>
std::string describe(const Parts&... parts) {
  std::ostringstream text;
  (text << ... << parts);
  return text.str();
}

// Throws InferenceError(error) unless error is empty.
inline void throwIfError(const std::string& error) {
  if (!error.empty()) throw InferenceError(error);
}

}  // namespace velmora::inference
