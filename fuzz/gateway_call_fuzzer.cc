// Fuzz target: the MEX gateway, built against the MEX stand-in, on
// arbitrary calls: any number of inputs and results, arrays of every class
// and shape (WS, DS, DC and TC of every class they may have: double,
// single and the integer classes), NaN and infinite entries, sizes at the edges of the int
// range, and WS and DS that claim more than 2^31-1 elements. The checks
// must end every call outside the domain before anything is printed or
// allocated and without reading past an input; a call they pass (kept
// tiny) must run and give bit for bit what the C++ interface gives on the
// same inputs.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_bytes.h"
#include "gateway/argument_positions.h"
#include "gateway/input_checks.h"
#include "mex_arrays_for_testing.h"
#include "sampler/api/fit.h"
#include "standalone_host/standalone_host.h"

namespace {

namespace mex = velmora::mex_for_testing;
namespace gw = velmora::gateway;
using velmora::fuzz::FuzzBytes;

// Aborting, rather than returning an error, is what makes the fuzzer keep the input as a crash;
// the message on stderr tells which expectation broke.
[[noreturn]] void fail(const char* what, const std::string& detail = "") {
  std::fprintf(stderr, "gateway_call_fuzzer: %s %s\n", what, detail.c_str());
  std::abort();
}

// The small range of each input's ordinary values.
int smallRangeOf(int position) {
  // These bounds are handed to FuzzBytes::number, so ordinary calls stay close to what isTiny lets
  // through. They don't guarantee it: N = 12, NS = 3 and LAG = 5 give 12 + 3 * 5 = 27 iterations,
  // above its limit of 24.
  switch (position) {
    case gw::in::kWS: return 6;
    case gw::in::kDS: return 5;
    case gw::in::kDC: return 3;
    case gw::in::kTC: return 3;
    case gw::in::kNW: return 6;
    case gw::in::kND: return 5;
    case gw::in::kNC: return 3;
    case gw::in::kN: return 12;
    case gw::in::kNS: return 3;
    case gw::in::kLAG: return 5;
    default: return 20;
  }
}

mex::ArrayClass otherClass(std::uint8_t b) {
  static const mex::ArrayClass classes[] = {
      mex::ArrayClass::kComplexDouble, mex::ArrayClass::kSparseDouble,
      mex::ArrayClass::kSingle,        mex::ArrayClass::kInt8,
      mex::ArrayClass::kUint8,         mex::ArrayClass::kInt16,
      mex::ArrayClass::kUint16,        mex::ArrayClass::kInt32,
      mex::ArrayClass::kUint32,        mex::ArrayClass::kInt64,
      mex::ArrayClass::kUint64,        mex::ArrayClass::kLogical,
      mex::ArrayClass::kCharacter,     mex::ArrayClass::kCell,
      mex::ArrayClass::kStructure,     mex::ArrayClass::kFunctionHandle,
  };
  // The table has 16 entries, and both thresholds in decodeArray (160 and 224) are multiples of
  // 16. The bytes from 160 up therefore reach each class six times and those from 224 up twice,
  // with no class favoured.
  return classes[b % (sizeof classes / sizeof classes[0])];
}

bool holdsNumbers(mex::ArrayClass arrayClass) {
  return arrayClass != mex::ArrayClass::kCell && arrayClass != mex::ArrayClass::kStructure &&
         arrayClass != mex::ArrayClass::kFunctionHandle;
}

// Rows and columns: a vector in either orientation, or a small matrix.
void decodeShape(FuzzBytes& in, std::size_t length, std::size_t& m, std::size_t& n) {
  // The product m * n equals length on every path, which decodeArray relies on when it sizes the
  // values. An odd length can't be split into two rows, so it becomes a column: with a byte of
  // 230, length 6 gives 2 by 3 but length 7 gives 7 by 1. Length 0 is 1 by 0.
  const std::uint8_t b = in.byte();
  if (b < 160 || length == 0) {
    m = 1;
    n = length;
  } else if (b < 224 || length % 2 != 0) {
    m = length;
    n = 1;
  } else {
    m = 2;
    n = length / 2;
  }
}

// Takes its bytes in a fixed order: class, length, shape, then the elements. Changing that order
// changes what every saved input means.
mxArray* decodeArray(FuzzBytes& in, int position, std::size_t typicalLength, bool isAlpha) {
  const std::uint8_t kind = in.byte();
  std::size_t length = typicalLength;
  const std::uint8_t sizing = in.byte();
  // A quarter of the byte values replace the typical length with 0 to 8, which yields empty
  // vectors and vectors whose lengths disagree with the other inputs.
  if (sizing >= 192) length = sizing % 9;
  // Index vectors are often of another class; other inputs rarely.
  const std::uint8_t otherFrom = position <= gw::in::kTC ? 160 : 224;
  mex::ArrayClass arrayClass = kind < otherFrom ? mex::ArrayClass::kRealDouble : otherClass(kind);
  std::size_t m = 1;
  std::size_t n = 1;
  decodeShape(in, length, m, n);
  // Cells, structures and function handles have no numeric elements, so no further bytes are spent
  // on them and the next input starts right after the shape byte.
  if (!holdsNumbers(arrayClass)) return mex::newOpaqueArray(arrayClass, m, n);
  std::vector<double> values(m * n);
  for (double& v : values) v = isAlpha ? in.value() : in.number(smallRangeOf(position));
  return mex::newArray(arrayClass, m, n, values);
}

// Builds ALPHA as a column of 0 to 4 cells, each usually a vector of NT values. A cell whose byte
// is 248 or more is left unset, and a first byte of 232 or more gives a plain array instead of a
// cell, so the checks meet both malformed forms.
mxArray* decodeAlpha(FuzzBytes& in, std::size_t NT) {
  const std::uint8_t kind = in.byte();
  if (kind >= 232) return decodeArray(in, gw::in::kALPHA, 3, true);  // not a cell
  const std::size_t cells = kind % 5;
  mxArray* alpha = mex::newCellArray(cells, cells == 0 ? 0 : 1);
  for (std::size_t c = 0; c < cells; ++c)
    if (in.byte() < 248) mxSetCell(alpha, c, decodeArray(in, gw::in::kALPHA, NT, true));
  return alpha;
}

// The NT that the decoded TC and NC give, when they are plain numbers, so
// that the alpha vectors are mostly long enough.
std::size_t typicalTopicCount(const std::vector<const mxArray*>& arrays) {
  // The arrays are indexed by input position, so TC and NC must already have been decoded;
  // decodeCall ensures this by going through the positions in order and asking only when it
  // reaches ALPHA.
  const mxArray* TC = arrays[gw::in::kTC];
  const mxArray* NC = arrays[gw::in::kNC];
  if (mex::classOf(TC) != mex::ArrayClass::kRealDouble ||
      mex::classOf(NC) != mex::ArrayClass::kRealDouble || mxGetM(NC) * mxGetN(NC) == 0)
    return 3;
  const std::vector<double> topics = mex::valuesOf(TC);
  const double classes = mxGetScalar(NC);
  double NT = 0.0;
  // Sums the first NC topic counts after truncation: TC = {2.5, 3, 1} with NC = 2 gives 2 + 3 = 5.
  // The range test below comes before the cast because a NaN sum fails both comparisons and falls
  // back to 3, whereas converting NaN or a huge sum to an integer would be undefined.
  for (std::size_t c = 0; c < topics.size() && c < classes; ++c) NT += std::trunc(topics[c]);
  return NT >= 0.0 && NT <= 12.0 ? static_cast<std::size_t>(NT) : 3;
}

struct DecodedCall {
  int nlhs = 5;
  std::vector<const mxArray*> inputs;
};

// An OPTIONS struct: each field present or not as the bytes say, most of
// them with values the checks pass, now and then one they refuse.
mxArray* decodeOptions(FuzzBytes& in) {
  std::vector<std::pair<std::string, mxArray*>> fields;
  const int present = in.byte();
  if (present & 1) fields.push_back({"alphaStep", mex::newString(in.byte() % 2 == 0 ? "minka" : "defined")});
  if (present & 2) {
    const char* const samplers[] = {"exact", "sparse", "sparse", "Sparse"};
    fields.push_back({"sampler", mex::newString(samplers[in.byte() % 4])});
  }
  if (present & 4) fields.push_back({"threads", mex::newScalar(in.byte() % 11)});
  if (present & 8) fields.push_back({"partitions", mex::newScalar(in.byte() % 11)});
  if (present & 16) fields.push_back({"quiet", mex::newScalar(in.byte() % 2)});
  if (in.rarely()) fields.push_back({"kernel", mex::newString("fast")});
  return mex::newStruct(fields);
}

DecodedCall decodeCall(FuzzBytes& in) {
  DecodedCall call;
  const std::uint8_t inputCount = in.byte();
  const std::size_t nrhs = inputCount < 224 ? 13 : inputCount % 16;
  call.nlhs = in.byte() % 7;
  const bool hugeTokens = in.rarely();
  const std::size_t ntokens = in.byte() % 24;
  std::vector<const mxArray*> arrays;
  for (int position = 0; position < gw::in::kCount; ++position) {
    if (position == gw::in::kALPHA) {
      arrays.push_back(decodeAlpha(in, typicalTopicCount(arrays)));
    } else if (hugeTokens && (position == gw::in::kWS || position == gw::in::kDS)) {
      // Data for a few elements only; the checks must refuse before any read.
      arrays.push_back(mex::newClaimedDoubleArray(2147483648ull + in.byte() % 3, 1, {}));
    } else {
      const bool isVector = position <= gw::in::kTC;
      const std::size_t typical =
          position == gw::in::kWS || position == gw::in::kDS ? ntokens : isVector ? 4 : 1;
      arrays.push_back(decodeArray(in, position, typical, position == gw::in::kBETA));
    }
  }
  // The 14th input is an OPTIONS struct where the bytes say so, and any
  // other input after the 13th a scalar, which the call ignores.
  for (std::size_t extra = gw::in::kCount; extra < nrhs; ++extra)
    if (extra == gw::in::kOPTIONS && in.byte() % 2 == 0)
      arrays.push_back(decodeOptions(in));
    else
      arrays.push_back(mex::newScalar(1.0));
  call.inputs.assign(arrays.begin(), arrays.begin() + static_cast<long>(nrhs));
  return call;
}

// Runs the checks alone, apart from the full MEX function, so that checkRefusal can compare the
// two. The pointers are copied into a heap block of exactly the call's size, which puts any read
// of prhs beyond nrhs outside an allocation, where a memory checker can see it.
mex::CallOutcome checkOnly(const DecodedCall& call) {
  std::unique_ptr<const mxArray*[]> prhs(new const mxArray*[call.inputs.size()]);
  for (std::size_t i = 0; i < call.inputs.size(); ++i) prhs[i] = call.inputs[i];
  return mex::inMexFrame([&] {
    gw::checkCall(call.nlhs, static_cast<int>(call.inputs.size()), prhs.get());
  });
}

bool isFixedMessage(const std::string& message) {
  return message == "WS vector is empty" ||
         message == "WS and DS vectors should have same number of entries";
}

void checkRefusal(const DecodedCall& call, const mex::CallOutcome& checked) {
  const mex::MexErrorForTesting& error = checked.error;
  // The two fixed messages must come without an identifier and every other message must have one.
  // Both sides are bools, so the inequality catches a violation in either direction.
  if (isFixedMessage(error.message) != error.identifier.empty())
    fail("an error has the wrong identifier:", error.identifier + " " + error.message);
  if (!checked.printed.empty() || checked.callocCount != 0 || checked.arraysCreated != 0)
    fail("the checks printed or allocated before refusing:", error.message);
  const mex::CallOutcome called = mex::callMexFunction(call.nlhs, call.inputs);
  if (!called.failed || called.error.message != error.message ||
      !called.printed.empty() || called.callocCount != 0 || called.arraysCreated != 0)
    fail("the MEX function did not refuse as its checks do:", error.message);
}

// The inputs as the gateway reads them: truncated scalars, the first ND
// classes, the first NC topic counts, the first NT alphas of each class.
// The index vectors' values are the doubles their elements equal.
struct ApiCall {
  velmora::Corpus corpus;
  velmora::FitConfig config;
  bool quiet = false;  // OPTIONS.quiet: the MEX function prints nothing
};

// Drops the fraction towards zero, so 2.9 becomes 2. The value must lie in the int range and not
// be NaN, or the conversion is undefined; apiCallOf is therefore for calls that the checks have
// passed.
int truncated(double v) { return static_cast<int>(v); }

// OPTIONS of an accepted call as options_argument.h documents them: the
// sparse sampler's alpha step is minka unless named, its threads and
// partitions are its sweep's, the exact sampler's threads its burn-in's.
void readOptionsAsDocumented(const mxArray* options, ApiCall& api) {
  auto text = [options](const char* name) {
    char value[16] = "";
    const mxArray* field = mxGetField(options, 0, name);
    if (field != nullptr) mxGetString(field, value, sizeof value);
    return std::string(value);
  };
  auto number = [options](const char* name, int otherwise) {
    const mxArray* field = mxGetField(options, 0, name);
    return field == nullptr ? otherwise : static_cast<int>(mxGetScalar(field));
  };
  velmora::SamplerOptions& o = api.config.options;
  const bool sparse = text("sampler") == "sparse";
  if (text("alphaStep") == "minka" || (sparse && text("alphaStep").empty()))
    o.alphaStep = velmora::AlphaStep::kMinka;
  if (sparse) {
    o.sampler = velmora::Sampler::kSparse;
    o.threads = number("threads", 0);
    o.partitions = number("partitions", velmora::domain::kDefaultPartitions);
  } else {
    o.burninThreads = number("threads", 0);
  }
  api.quiet = number("quiet", 0) != 0;
}

ApiCall apiCallOf(const DecodedCall& call) {
  auto scalar = [&](int position) { return mxGetScalar(call.inputs[position]); };
  ApiCall api;
  api.corpus.NW = truncated(scalar(gw::in::kNW));
  api.corpus.ND = truncated(scalar(gw::in::kND));
  const int NC = truncated(scalar(gw::in::kNC));
  const std::vector<double> TC = mex::valuesOf(call.inputs[gw::in::kTC]);
  int NT = 0;
  for (int c = 0; c < NC; ++c) {
    api.config.classTopics.push_back(truncated(TC[c]));
    NT += api.config.classTopics.back();
  }
  for (int c = 0; c < NC; ++c) {
    const double* alpha = mxGetPr(mxGetCell(call.inputs[gw::in::kALPHA], static_cast<mwIndex>(c)));
    api.config.classAlpha.emplace_back(alpha, alpha + NT);
  }
  const std::vector<double> DC = mex::valuesOf(call.inputs[gw::in::kDC]);
  for (int d = 0; d < api.corpus.ND; ++d) api.corpus.docClass.push_back(truncated(DC[d]) - 1);
  const std::size_t ntokens =
      mxGetM(call.inputs[gw::in::kWS]) * mxGetN(call.inputs[gw::in::kWS]);
  const std::vector<double> WS = mex::valuesOf(call.inputs[gw::in::kWS]);
  const std::vector<double> DS = mex::valuesOf(call.inputs[gw::in::kDS]);
  for (std::size_t j = 0; j < ntokens; ++j) {
    api.corpus.tokenWord.push_back(truncated(WS[j]) - 1);
    api.corpus.tokenDoc.push_back(truncated(DS[j]) - 1);
  }
  api.config.beta = scalar(gw::in::kBETA);
  api.config.N = truncated(scalar(gw::in::kN));
  api.config.NS = truncated(scalar(gw::in::kNS));
  api.config.LAG = truncated(scalar(gw::in::kLAG));
  api.config.SEED = truncated(scalar(gw::in::kSEED));
  // The call without OPTIONS (a 14th input that is a struct) is the
  // defined call, which takes any prior.
  const bool withOptions =
      call.inputs.size() > gw::in::kOPTIONS && mxIsStruct(call.inputs[gw::in::kOPTIONS]);
  api.config.priorRange = withOptions ? velmora::PriorRange::kSound : velmora::PriorRange::kDefined;
  if (withOptions) readOptionsAsDocumented(call.inputs[gw::in::kOPTIONS], api);
  return api;
}

// Bounds the memory and time of an accepted call before it is run twice. The products are formed
// in long long, since legal int sizes can multiply beyond the int range.
bool isTiny(const ApiCall& api) {
  long long NT = 0;
  for (int topics : api.config.classTopics) NT += topics;
  const long long iterations =
      api.config.N + static_cast<long long>(api.config.NS) * api.config.LAG;
  if (NT * api.corpus.NW > 512 || NT * api.corpus.ND > 512 || api.config.N > 16 ||
      api.config.NS > 4 || iterations > 24)
    return false;
  return !velmora::fuzz::mayMakePsiSlow(api.config.N, api.config.beta, api.config.classAlpha);
}

void expectMatrix(const mxArray* array, std::size_t m, std::size_t n, const char* what) {
  if (array == nullptr || mex::classOf(array) != mex::ArrayClass::kRealDouble ||
      mxGetM(array) != m || mxGetN(array) != n)
    fail("a result has the wrong class or shape:", what);
}

// Row-major rows-by-NT samples against column-major MATLAB matrices.
void expectSamples(const mxArray* cells, const std::vector<std::vector<double>>& samples,
                   std::size_t rows, std::size_t NT, const char* what) {
  if (cells == nullptr || mex::classOf(cells) != mex::ArrayClass::kCell ||
      mxGetM(cells) != samples.size() || mxGetN(cells) != 1)
    fail("a sample cell array has the wrong class or shape:", what);
  for (std::size_t s = 0; s < samples.size(); ++s) {
    const mxArray* matrix = mxGetCell(cells, s);
    expectMatrix(matrix, rows, NT, what);
    // Element (r, t) sits at t * rows + r here and at r * NT + t in the sample: for 3 rows and 2
    // topics, (1, 0) is data[1] against samples[s][2]. Comparing bytes rather than values lets
    // identical NaNs match and tells 0.0 from -0.0.
    const std::vector<double> data = mex::valuesOf(matrix);
    for (std::size_t r = 0; r < rows; ++r)
      for (std::size_t t = 0; t < NT; ++t)
        if (std::memcmp(&data[t * rows + r], &samples[s][r * NT + t], sizeof(double)) != 0)
          fail("a sample differs from the C++ interface's:", what);
  }
}

void expectValues(const mxArray* array, const std::vector<double>& values, const char* what) {
  // The sizes are compared first so that memcmp stays within both vectors, and empty vectors skip
  // it because their data pointers may be null.
  const std::vector<double> data = mex::valuesOf(array);
  if (data.size() != values.size() ||
      (!data.empty() && std::memcmp(data.data(), values.data(), data.size() * sizeof(double)) != 0))
    fail("a result differs from the C++ interface's:", what);
}

void checkAcceptedRun(const DecodedCall& call) {
  const ApiCall api = apiCallOf(call);
  const std::string apiError = velmora::findInputError(api.corpus, api.config);
  if (!apiError.empty()) fail("the gateway passes a call the C++ interface refuses:", apiError);
  if (!isTiny(api)) return;

  const mex::CallOutcome called = mex::callMexFunction(call.nlhs, call.inputs);
  if (called.failed) fail("the MEX function refused a call its checks pass:", called.error.message);
  velmora::StandaloneHost host(nullptr);
  const velmora::FitResults expected = velmora::fit(api.corpus, api.config, host.host());
  if (called.printed != (api.quiet ? std::string() : host.captured()))
    fail("the MEX function printed another text");

  const std::size_t NT = static_cast<std::size_t>(expected.NT);
  const auto& slot = called.results;
  if (slot.size() > 0)
    expectSamples(slot[gw::out::kPHI], expected.wordTopicSamples,
                  static_cast<std::size_t>(api.corpus.NW), NT, "PHI");
  if (slot.size() > 1)
    expectSamples(slot[gw::out::kTHETA], expected.docTopicSamples,
                  static_cast<std::size_t>(api.corpus.ND), NT, "THETA");
  if (slot.size() > 2) {
    expectMatrix(slot[gw::out::kLOGLIK], expected.loglikTrace.size(), 1, "LOGLIK");
    expectValues(slot[gw::out::kLOGLIK], expected.loglikTrace, "LOGLIK");
  }
  if (slot.size() > 3) {
    const mxArray* cells = slot[gw::out::kALPHAOUT];
    if (cells == nullptr || mxGetM(cells) != expected.classAlpha.size() || mxGetN(cells) != 1)
      fail("ALPHAOUT has the wrong shape");
    for (std::size_t c = 0; c < expected.classAlpha.size(); ++c) {
      expectMatrix(mxGetCell(cells, c), 1, NT, "ALPHAOUT");
      expectValues(mxGetCell(cells, c), expected.classAlpha[c], "ALPHAOUT");
    }
  }
  if (slot.size() > 4) {
    expectMatrix(slot[gw::out::kBETAOUT], 1, 1, "BETAOUT");
    expectValues(slot[gw::out::kBETAOUT], {expected.beta}, "BETAOUT");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzBytes in(data, size);
  const DecodedCall call = decodeCall(in);
  const mex::CallOutcome checked = checkOnly(call);
  if (checked.failed)
    checkRefusal(call, checked);
  else
    checkAcceptedRun(call);
  // Must come last: the call and the outcome hold raw pointers to these arrays. Without it they
  // would pile up over the many inputs run in one process.
  mex::destroyAllArrays();
  return 0;
}
