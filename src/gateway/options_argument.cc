/*
 * Validates the optional struct argument, then reads it, with one parser behind both steps so that
 * they agree on which words are accepted. The check writes its message into the caller's buffer
 * and leaves ending the call to the caller. The read reports nothing, so it relies on the check
 * having passed.
 */
#include "gateway/options_argument.h"

#include <cstdio>
#include <cstring>

#include "gateway/argument_positions.h"

namespace velmora {
namespace gateway {
namespace {

constexpr std::size_t kLongestValue = 16;

// A 1-by-n char array's text, if it fits in value (kLongestValue + 1).
bool readWord(const mxArray* field, char* value) {
  // mxGetField gives null for a field whose value was never assigned, and that counts as no word.
  // The length is tested before the copy: 16 characters and the terminator just fill value, while
  // 17 are refused.
  if (field == nullptr || !mxIsChar(field) || mxGetM(field) != 1 ||
      mxGetN(field) > kLongestValue)
    return false;
  return mxGetString(field, value, kLongestValue + 1) == 0;
}

bool readAlphaStep(const mxArray* field, AlphaStep& step) {
  char value[kLongestValue + 1];
  if (!readWord(field, value)) return false;
  if (std::strcmp(value, "defined") == 0) {
    step = AlphaStep::kDefined;
    return true;
  }
  if (std::strcmp(value, "minka") == 0) {
    step = AlphaStep::kMinka;
    return true;
  }
  return false;
}

}  // namespace

bool findOptionsProblem(const mxArray* options, char* text, std::size_t size) {
  if (!mxIsStruct(options) || mxGetM(options) * mxGetN(options) != 1) {
    std::snprintf(text, size,
                  "OPTIONS must be a scalar struct, such as struct('alphaStep', "
                  "'minka'); it is a %zux%zu %s array",
                  static_cast<std::size_t>(mxGetM(options)),
                  static_cast<std::size_t>(mxGetN(options)), mxGetClassName(options));
    return true;
  }
  // A struct without fields skips the loop and is accepted, leaving the defaults in force.
  for (int k = 0; k < mxGetNumberOfFields(options); ++k) {
    const char* name = mxGetFieldNameByNumber(options, k);
    if (std::strcmp(name, "alphaStep") != 0) {
      std::snprintf(text, size, "OPTIONS has an unknown field '%s'; the known field is alphaStep",
                    name);
      return true;
    }
    AlphaStep step;
    if (!readAlphaStep(mxGetField(options, 0, name), step)) {
      std::snprintf(text, size, "OPTIONS.alphaStep must be 'defined' or 'minka'");
      return true;
    }
  }
  return false;
}

GatewayOptions readOptions(int nrhs, const mxArray* const prhs[]) {
  GatewayOptions options;
  if (nrhs <= in::kOPTIONS) return options;
  const mxArray* alphaStep = mxGetField(prhs[in::kOPTIONS], 0, "alphaStep");
  // The parser writes the step only on a match, so the default survives otherwise.
  if (alphaStep != nullptr) readAlphaStep(alphaStep, options.alphaStep);
  return options;
}

}  // namespace gateway
}  // namespace velmora
