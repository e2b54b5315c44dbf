#include "gateway/options_argument.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "gateway/argument_positions.h"
#include "sampler/api/domain.h"

namespace velmora {
namespace gateway {
namespace {

constexpr std::size_t kLongestValue = 16;
const char* const kKnownFields = "alphaStep, sampler, threads, partitions and quiet";

// A 1-by-n char array's text, if it fits in value (kLongestValue + 1).
bool readWord(const mxArray* field, char* value) {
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

bool readSampler(const mxArray* field, Sampler& sampler) {
  char value[kLongestValue + 1];
  if (!readWord(field, value)) return false;
  if (std::strcmp(value, "exact") == 0) {
    sampler = Sampler::kExact;
    return true;
  }
  if (std::strcmp(value, "sparse") == 0) {
    sampler = Sampler::kSparse;
    return true;
  }
  return false;
}

// A real, non-sparse numeric scalar with a whole value from smallest to
// largest.
bool readWholeNumber(const mxArray* field, int smallest, int largest, int& number) {
  if (field == nullptr || !mxIsNumeric(field) || mxIsComplex(field) || mxIsSparse(field) ||
      mxGetM(field) * mxGetN(field) != 1)
    return false;
  const double value = mxGetScalar(field);
  if (!(value >= smallest && value <= largest) || std::floor(value) != value) return false;
  number = static_cast<int>(value);
  return true;
}

// A logical or numeric scalar, true where it is not 0.
bool readSwitch(const mxArray* field, bool& on) {
  if (field == nullptr || !(mxIsLogical(field) || (mxIsNumeric(field) && !mxIsComplex(field))) ||
      mxIsSparse(field) || mxGetM(field) * mxGetN(field) != 1)
    return false;
  const double value = mxGetScalar(field);
  if (std::isnan(value)) return false;
  on = value != 0.0;
  return true;
}

// Each field's value, into chosen; the first bad one's message into text.
bool readField(const char* name, const mxArray* field, GatewayOptions& chosen, char* text,
               std::size_t size) {
  if (std::strcmp(name, "alphaStep") == 0) {
    if (readAlphaStep(field, chosen.alphaStep)) return true;
    std::snprintf(text, size, "OPTIONS.alphaStep must be 'defined' or 'minka'");
  } else if (std::strcmp(name, "sampler") == 0) {
    if (readSampler(field, chosen.sampler)) return true;
    std::snprintf(text, size, "OPTIONS.sampler must be 'exact' or 'sparse'");
  } else if (std::strcmp(name, "threads") == 0) {
    if (readWholeNumber(field, 1, domain::kMaxPartitions, chosen.threads)) return true;
    std::snprintf(text, size, "OPTIONS.threads must be a whole number from 1 to %d",
                  domain::kMaxPartitions);
  } else if (std::strcmp(name, "partitions") == 0) {
    if (readWholeNumber(field, 1, domain::kMaxPartitions, chosen.partitions)) return true;
    std::snprintf(text, size, "OPTIONS.partitions must be a whole number from 1 to %d",
                  domain::kMaxPartitions);
  } else if (std::strcmp(name, "quiet") == 0) {
    if (readSwitch(field, chosen.quiet)) return true;
    std::snprintf(text, size, "OPTIONS.quiet must be true or false");
  } else {
    std::snprintf(text, size, "OPTIONS has an unknown field '%s'; the known fields are %s", name,
                  kKnownFields);
  }
  return false;
}

// The fields together: the exact sampler takes at most 8 threads and no
// partitions; the sparse sampler at most its partitions' threads, and the
// minka step only (its default).
bool findCombinationProblem(const mxArray* options, const GatewayOptions& chosen, char* text,
                            std::size_t size) {
  if (chosen.sampler == Sampler::kExact) {
    if (chosen.threads > domain::kMaxBurninThreads) {
      std::snprintf(text, size,
                    "OPTIONS.threads = %d: the exact sampler's burn-in runs on 1 to %d threads",
                    chosen.threads, domain::kMaxBurninThreads);
      return true;
    }
    if (mxGetField(options, 0, "partitions") != nullptr) {
      std::snprintf(text, size, "OPTIONS.partitions applies to sampler 'sparse' only");
      return true;
    }
    return false;
  }
  if (chosen.threads > chosen.partitions) {
    std::snprintf(text, size,
                  "OPTIONS.threads = %d must not exceed OPTIONS.partitions = %d: raise "
                  "partitions or lower threads",
                  chosen.threads, chosen.partitions);
    return true;
  }
  if (mxGetField(options, 0, "alphaStep") != nullptr && chosen.alphaStep == AlphaStep::kDefined) {
    std::snprintf(text, size,
                  "OPTIONS.alphaStep = 'defined': the sparse sampler re-estimates alpha by "
                  "the 'minka' step only");
    return true;
  }
  return false;
}

// The fields' values; where a field is bad, its message in text.
bool readFields(const mxArray* options, GatewayOptions& chosen, char* text, std::size_t size) {
  for (int k = 0; k < mxGetNumberOfFields(options); ++k) {
    const char* name = mxGetFieldNameByNumber(options, k);
    if (!readField(name, mxGetField(options, 0, name), chosen, text, size)) return false;
  }
  if (chosen.sampler == Sampler::kSparse && mxGetField(options, 0, "alphaStep") == nullptr)
    chosen.alphaStep = AlphaStep::kMinka;
  return true;
}

}  // namespace

bool hasOptions(int nrhs, const mxArray* const prhs[]) {
  return nrhs > in::kOPTIONS && mxIsStruct(prhs[in::kOPTIONS]);
}

bool findOptionsProblem(const mxArray* options, char* text, std::size_t size) {
  if (!mxIsStruct(options) || mxGetM(options) * mxGetN(options) != 1) {
    std::snprintf(text, size,
                  "OPTIONS must be a scalar struct, such as struct('alphaStep', "
                  "'minka'); it is a %zux%zu %s array",
                  static_cast<std::size_t>(mxGetM(options)),
                  static_cast<std::size_t>(mxGetN(options)), mxGetClassName(options));
    return true;
  }
  GatewayOptions chosen;
  if (!readFields(options, chosen, text, size)) return true;
  return findCombinationProblem(options, chosen, text, size);
}

GatewayOptions readOptions(int nrhs, const mxArray* const prhs[]) {
  GatewayOptions chosen;
  if (!hasOptions(nrhs, prhs)) return chosen;
  char unused[8];
  readFields(prhs[in::kOPTIONS], chosen, unused, sizeof unused);
  return chosen;
}

// The fast kernels, samples written in MATLAB's column-major order.
SamplerOptions samplerOptionsOf(const GatewayOptions& chosen) {
  SamplerOptions options;
  options.alphaStep = chosen.alphaStep;
#if defined(VELMORA_PER_CLASS_ALPHA)
  options.alphaRule = AlphaRule::kPerClass;
#endif
  options.sampleLayout = SampleLayout::kColumnMajor;
  options.sampler = chosen.sampler;
  if (chosen.sampler == Sampler::kExact) {
    options.burninThreads = chosen.threads;
  } else {
    options.threads = chosen.threads;
    options.partitions = chosen.partitions;
  }
  return options;
}

}  // namespace gateway
}  // namespace velmora
