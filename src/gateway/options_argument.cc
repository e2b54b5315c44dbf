/*
 * Turns the fields of the OPTIONS struct into run settings in two passes over the same reader,
 * readFields. The first, findOptionsProblem, stops at the first bad field, then checks the values
 * together, and passes back a message. The second, readOptions, repeats the reading for a call
 * that has passed and discards any message. Field names and limits come from the table of run
 * options, and only quiet is handled here. Problems travel as strings, where an empty one means
 * that the field was accepted.
 */
#include "gateway/options_argument.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gateway/argument_positions.h"

namespace velmora {
namespace gateway {
namespace {

// Bounds the text values in characters; the buffers that receive them have one more place for the
// terminating null.
constexpr std::size_t kLongestValue = 16;
constexpr OptionSpelling kSpelling = OptionSpelling::kStructField;

// The fields OPTIONS may have, as its message lists them.
std::string knownFields() {
  std::vector<std::string> names;
  for (std::size_t k = 0; k < kRunOptionCount; ++k)
    if ((runOptionTable()[k].frontEnds & kOnStruct) != 0)
      names.push_back(styledName(runOptionTable()[k].name, kSpelling));
  names.emplace_back("quiet");
  std::string list;
  for (std::size_t k = 0; k < names.size(); ++k)
    list += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + names[k];
  return list;
}

// The table's entry of a field name, or null.
const RunOptionEntry* entryOfField(const char* name) {
  for (std::size_t k = 0; k < kRunOptionCount; ++k) {
    const RunOptionEntry& entry = runOptionTable()[k];
    // The match is exact, including case, and an entry not offered to the struct is passed over,
    // so its name is reported as an unknown field.
    if ((entry.frontEnds & kOnStruct) != 0 && styledName(entry.name, kSpelling) == name)
      return &entry;
  }
  return nullptr;
}

// A 1-by-n char array's text, if it fits in value (kLongestValue + 1).
bool readWord(const mxArray* field, char* value) {
  // The length is tested first so that the copy fits the buffer; mxGetString returns 0 on success.
  // An empty '' is 0-by-0 and therefore refused by the row test.
  if (field == nullptr || !mxIsChar(field) || mxGetM(field) != 1 ||
      mxGetN(field) > kLongestValue)
    return false;
  return mxGetString(field, value, kLongestValue + 1) == 0;
}

// A real, non-sparse numeric scalar's value.
bool readScalar(const mxArray* field, double& value) {
  // Logical values are refused, because mxIsNumeric is false for them; readSwitch is the reader
  // that takes them.
  if (field == nullptr || !mxIsNumeric(field) || mxIsComplex(field) || mxIsSparse(field) ||
      mxGetM(field) * mxGetN(field) != 1)
    return false;
  value = mxGetScalar(field);
  return true;
}

// A logical or numeric scalar, true where it is not 0.
bool readSwitch(const mxArray* field, bool& on) {
  if (field == nullptr || !(mxIsLogical(field) || (mxIsNumeric(field) && !mxIsComplex(field))) ||
      mxIsSparse(field) || mxGetM(field) * mxGetN(field) != 1)
    return false;
  const double value = mxGetScalar(field);
  // NaN compares unequal to 0 and would otherwise switch the option on. Other nonzero values, such
  // as 0.5 or -1, do count as true.
  if (std::isnan(value)) return false;
  on = value != 0.0;
  return true;
}

// A table option's field, into values; what is wrong with it, or "".
std::string readTableField(const RunOptionEntry& entry, const mxArray* field,
                           RunOptionValues& values) {
  const std::string name = spelledName(entry.option, kSpelling);
  if (entry.kind == OptionKind::kChoice) {
    char word[kLongestValue + 1];
    if (!readWord(field, word)) return name + " must be " + choiceList(entry, kSpelling);
    // The position of the word among the entry's choices is stored, not the word; a negative
    // position means that the word is not one of them.
    const int k = choiceIndex(entry, word);
    if (k < 0) return unknownChoiceError(entry.option, word, kSpelling);
    values.set(entry.option, k);
    return "";
  }
  double value = 0;
  if (!readScalar(field, value))
    return name + (entry.kind == OptionKind::kPrior ? " must be a number"
                                                    : " must be a whole number") +
           ", " + valuesText(entry, kSpelling);
  // The value is stored before it is judged, so values may hold a bad number when a message comes
  // back and should not be used then.
  values.set(entry.option, value);
  return findValueError(entry.option, value, kSpelling);
}

// Each field's value, into chosen; the first bad one's message into text.
bool readField(const char* name, const mxArray* field, RunOptionValues& values, bool& quiet,
               char* text, std::size_t size) {
  std::string problem;
  if (const RunOptionEntry* entry = entryOfField(name)) {
    problem = readTableField(*entry, field, values);
  } else if (std::strcmp(name, "quiet") == 0) {
    if (!readSwitch(field, quiet)) problem = "OPTIONS.quiet must be true or false";
  } else {
    problem = std::string("OPTIONS has an unknown field '") + name + "'; the known fields are " +
              knownFields();
  }
  if (problem.empty()) return true;
  // A message too long for the caller's buffer is cut to fit and still null-terminated.
  std::snprintf(text, size, "%s", problem.c_str());
  return false;
}

// The fields' values; where a field is bad, its message in text.
bool readFields(const mxArray* options, RunOptionValues& values, bool& quiet, char* text,
                std::size_t size) {
  for (int k = 0; k < mxGetNumberOfFields(options); ++k) {
    const char* name = mxGetFieldNameByNumber(options, k);
    // Element 0 is the whole of a scalar struct. A field never given a value can come back null,
    // which the three readers test for first. A struct without fields passes and leaves the
    // defaults in force.
    if (!readField(name, mxGetField(options, 0, name), values, quiet, text, size)) return false;
  }
  return true;
}

}  // namespace

bool hasOptions(int nrhs, const mxArray* const prhs[]) {
  // The count is tested first, so prhs is not read past its end in a 13-input call.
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
  RunOptionValues values;
  bool quiet = false;
  if (!readFields(options, values, quiet, text, size)) return true;
  // Runs once all fields have been read, because a rule that joins two options can be judged only
  // then. Just the first error is reported.
  const std::vector<RunOptionError> errors =
      findRunOptionErrors(values, RunProfile::kDefinedCall, kSpelling);
  if (errors.empty()) return false;
  std::snprintf(text, size, "%s", errors.front().message.c_str());
  return true;
}

GatewayOptions readOptions(int nrhs, const mxArray* const prhs[]) {
  RunOptionValues values;
  GatewayOptions chosen;
  if (hasOptions(nrhs, prhs)) {
    // The text is thrown away, so a few bytes are enough: readFields needs somewhere to write, and
    // a checked OPTIONS gives it nothing to say.
    char unused[8];
    readFields(prhs[in::kOPTIONS], values, chosen.quiet, unused, sizeof unused);
  }
  // Without OPTIONS the values are still unset here, so the settings are the defaults of the
  // defined call.
  chosen.run = resolveRunSettings(values, RunProfile::kDefinedCall);
  return chosen;
}

// The fast kernels, samples written in MATLAB's column-major order.
SamplerOptions samplerOptionsOf(const GatewayOptions& chosen) {
  SamplerOptions options;
#if defined(VELMORA_PER_CLASS_ALPHA)
  // Fixed when the program is built, not by a field of OPTIONS.
  options.alphaRule = AlphaRule::kPerClass;
#endif
  options.sampleLayout = SampleLayout::kColumnMajor;
  applyRunSettings(chosen.run, options);
  return options;
}

}  // namespace gateway
}  // namespace velmora
