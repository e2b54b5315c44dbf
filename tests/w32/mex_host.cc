// A console host of the MEX function over the test doubles of libmx and
// libmex: on Windows it loads Velmora.mexw32 with LoadLibrary, as MATLAB
// does; in the Linux 32-bit reference the gateway is linked in. Both run
// under the x87 precision control given on the command line.
//
//   velmora_mex_host MEX_FILE golden PRECISION
//     prints what each golden call printed and the bits of its results,
//     for comparison between the DLL and the reference
//   velmora_mex_host MEX_FILE hostile PRECISION
//     checks the hostile calls' errors and the named cases; exits 1 on a
//     failure
// PRECISION: 53 or 64 (bits of the x87 significand), or startup (as the
// process started; that precision is printed to stderr).
#include <cinttypes>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "mex_doubles.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

typedef void (*MexEntry)(int, mxArray*[], int, const mxArray*[]);

MexEntry loadMexFunction(const char* path) {
#if defined(_WIN32)
  HMODULE module = LoadLibraryA(path);
  if (module == nullptr) {
    std::fprintf(stderr, "LoadLibrary(%s) failed: error %lu\n", path, GetLastError());
    return nullptr;
  }
  return reinterpret_cast<MexEntry>(reinterpret_cast<void*>(GetProcAddress(module, "mexFunction")));
#else
  (void)path;
  return &mexFunction;
#endif
}

// The x87 control word's precision field (bits 8-9): 2 is 53 bits, 3 is 64.
unsigned short controlWord() {
  unsigned short word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

int precisionBits() {
  const int field = (controlWord() >> 8) & 3;
  return field == 3 ? 64 : field == 2 ? 53 : 24;
}

bool setPrecision(const char* wanted) {
  if (std::strcmp(wanted, "startup") == 0) return true;
  const int bits = std::strcmp(wanted, "53") == 0 ? 2 : std::strcmp(wanted, "64") == 0 ? 3 : -1;
  if (bits < 0) return false;
  unsigned short word = static_cast<unsigned short>((controlWord() & ~0x300u) | (bits << 8));
  __asm__ volatile("fldcw %0" : : "m"(word));
  return true;
}

// The thirteen inputs of a call, as numbers, and the call's extra inputs.
struct Case {
  std::vector<double> WS{1, 2, 3, 1, 4, 5, 2, 2, 3, 5, 4, 1, 5, 3};
  std::vector<double> DS{1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4};
  std::vector<double> DC{1, 2, 2, 1};
  std::vector<double> TC{2, 1};
  double NW = 5, ND = 4, NC = 2;
  std::vector<std::vector<double>> ALPHA{{0.5, 0.5, 0}, {0.4, 0.6, 0.3}};
  double BETA = 0.1, N = 12, NS = 2, LAG = 3, SEED = 5;
};

mxArray* row(const std::vector<double>& values) {
  return velmoraDoubleNumbers(mxDOUBLE_CLASS, 1, static_cast<int>(values.size()), values.data());
}
mxArray* scalar(double value) { return velmoraDoubleNumbers(mxDOUBLE_CLASS, 1, 1, &value); }

std::vector<mxArray*> inputsOf(const Case& c) {
  mxArray* alpha = velmoraDoubleOpaque(mxCELL_CLASS, 1, static_cast<int>(c.ALPHA.size()));
  for (std::size_t k = 0; k < c.ALPHA.size(); ++k)
    mxSetCell(alpha, static_cast<mwIndex>(k), row(c.ALPHA[k]));
  return {row(c.WS), row(c.DS),  row(c.DC),   row(c.TC),     scalar(c.NW),
          scalar(c.ND), scalar(c.NC), alpha, scalar(c.BETA), scalar(c.N),
          scalar(c.NS), scalar(c.LAG), scalar(c.SEED)};
}

struct Outcome {
  bool failed = false;
  int blocksHeld = 0;  // mxCalloc blocks the call still held at its end
  std::string identifier, message, printed, warning;
  std::vector<mxArray*> results;
};

MexEntry entry = nullptr;

// One call in a frame of its own: the error exit comes back here.
Outcome call(const std::vector<mxArray*>& inputs, int nlhs) {
  Outcome outcome;
  static std::jmp_buf frame;
  static std::vector<mxArray*> slots;
  slots.assign(static_cast<std::size_t>(nlhs > 1 ? nlhs : 1), nullptr);
  velmoraDoubleClearText();
  velmoraDoubleSetErrorExit(&frame);
  if (setjmp(frame) == 0) {
    entry(nlhs, slots.data(), static_cast<int>(inputs.size()),
          const_cast<const mxArray**>(inputs.data()));
  } else {
    outcome.failed = true;
  }
  velmoraDoubleSetErrorExit(nullptr);
  outcome.blocksHeld = velmoraDoubleBlocksHeld();
  velmoraDoubleReclaimBlocks();
  outcome.identifier = velmoraDoubleErrorIdentifier();
  outcome.message = velmoraDoubleErrorMessage();
  outcome.printed = velmoraDoublePrinted();
  outcome.warning = velmoraDoubleWarning();
  outcome.results = slots;
  return outcome;
}

void appendHex(std::string& text, double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  char hex[20];
  std::snprintf(hex, sizeof hex, " %016" PRIx64, bits);
  text += hex;
}

// A matrix's bits row by row, the sampler's own order.
std::string matrixHex(const mxArray* matrix) {
  std::string text;
  const std::size_t rows = mxGetM(matrix), columns = mxGetN(matrix);
  const double* data = mxGetPr(matrix);
  for (std::size_t r = 0; r < rows; ++r)
    for (std::size_t t = 0; t < columns; ++t) appendHex(text, data[t * rows + r]);
  return text;
}

std::string resultsHex(const Outcome& outcome) {
  static const char* const names[] = {"PHI", "THETA", "LOGLIK", "ALPHAOUT", "BETAOUT"};
  std::string text;
  for (int k = 0; k < 5; ++k) {
    const mxArray* result = outcome.results[static_cast<std::size_t>(k)];
    if (mxIsCell(result)) {
      for (std::size_t s = 0; s < mxGetM(result); ++s)
        text += std::string(names[k]) + " " + std::to_string(s + 1) +
                matrixHex(mxGetCell(result, static_cast<mwIndex>(s))) + "\n";
    } else {
      text += std::string(names[k]) + matrixHex(result) + "\n";
    }
  }
  return text;
}

struct NamedCase {
  const char* name;
  Case inputs;
};

// Class 2's own topic at alpha 0 with two documents of class 2: the
// step's sum over them is 2 * (psi(n) - psi(0)), about -2e308, which
// overflows a double to -infinity (so the entry is -infinity * 0, a NaN,
// and the guard keeps its 0) but not the x87 unit's extended range, where
// the entry is the step's own zero: -0 after the first step.
Case zeroAlphaEntryCase() {
  Case c;
  c.ALPHA = {{0.5, 0.5, 0}, {0.4, 0.6, 0}};
  c.N = 11;
  return c;
}

std::vector<NamedCase> goldenCases() {
  Case identity;
  identity.N = 21;
  identity.NS = 3;
  identity.LAG = 2;
  Case three = identity;
  three.DC = {1, 2, 3, 3};
  three.NC = 3;
  three.TC = {2, 1, 0};
  three.ALPHA = {{0.5, 0.5, 0}, {0.4, 0.6, 0.3}, {0.25, 0.75, 0}};
  three.SEED = -17;
  Case outputs;
  outputs.DC = {1, 2, 3, 2};
  outputs.NC = 3;
  outputs.TC = {2, 3, 2};
  outputs.ALPHA = {{0.5, 0.5, 0, 0, 0, 0, 0},
                   {0.5, 0.5, 0.3, 0.3, 0.3, 0.25, 0.125},
                   {0.5, 0.5, 0, 0, 0, 0.3, 0.3}};
  outputs.N = 11;
  outputs.NS = 3;
  outputs.LAG = 2;
  Case diverging;
  diverging.N = 21;
  diverging.TC = {6, 0};
  diverging.ALPHA = {std::vector<double>(6, 2.0), std::vector<double>(6, 2.0)};
  // The banner's case: a third TC entry that is not read, NW = 99.9,
  // SEED = 3 and no iteration.
  Case banner;
  banner.TC = {3, 2, 7};
  banner.ALPHA = {{0.5, 0.5, 0.5, 0, 0}, {0.5, 0.5, 0.5, 0.2, 0.2}};
  banner.NW = 99.9;
  banner.SEED = 3;
  banner.N = 0;
  banner.NS = 0;
  // Every number truncated toward zero.
  Case fractional;
  for (double& w : fractional.WS) w += 0.9;
  for (double& d : fractional.DS) d += 0.99;
  for (double& c : fractional.DC) c += 0.5;
  for (double& t : fractional.TC) t += 0.7;
  fractional.NW = 5.9;
  fractional.SEED = -4.5;
  // The schedules: no burn-in, no sample stored (LAG = 0), none asked for.
  Case noBurnin;
  noBurnin.N = 0;
  noBurnin.NS = 3;
  noBurnin.LAG = 5;
  Case lagZero;
  lagZero.LAG = 0;
  Case noSamples;
  noSamples.NS = 0;
  return {{"plain", Case()},
          {"banner", banner},
          {"fractional", fractional},
          {"no_burnin", noBurnin},
          {"lag_zero", lagZero},
          {"no_samples", noSamples},
          {"api_identity", identity},
          {"three_classes", three},
          {"nc3_nt7", outputs},
          {"guarded", diverging},
          {"zero_alpha_entry_of_a_class_block", zeroAlphaEntryCase()}};
}

int golden() {
  for (const NamedCase& named : goldenCases()) {
    const Outcome outcome = call(inputsOf(named.inputs), 5);
    std::printf("case %s\n%s%s", named.name, outcome.printed.c_str(), outcome.warning.c_str());
    if (outcome.failed) {
      std::printf("error %s: %s\n", outcome.identifier.c_str(), outcome.message.c_str());
    } else {
      std::printf("%s", resultsHex(outcome).c_str());
    }
    velmoraDoubleFreeArrays();
  }
  return 0;
}

// A hostile call: the inputs of the plain case with some replaced (or the
// first count of them), the error it must end in and nothing printed.
struct Hostile {
  std::vector<mxArray*> inputs;
  int nlhs;
  const char* identifier;
  const char* message;
};

std::vector<mxArray*> with(std::vector<mxArray*> inputs, int position, mxArray* value) {
  inputs[static_cast<std::size_t>(position - 1)] = value;
  return inputs;
}

mxArray* cellOf(const std::vector<mxArray*>& cells) {
  mxArray* array = velmoraDoubleOpaque(mxCELL_CLASS, 1, static_cast<int>(cells.size()));
  for (std::size_t k = 0; k < cells.size(); ++k) mxSetCell(array, static_cast<mwIndex>(k), cells[k]);
  return array;
}

std::vector<mxArray*> firstOf(const std::vector<mxArray*>& inputs, int count) {
  return std::vector<mxArray*>(inputs.begin(), inputs.begin() + count);
}

std::vector<Hostile> hostileCalls() {
  const Case c;
  const std::vector<mxArray*> in = inputsOf(c);
  const char* bad = "Velmora:badInput";
  std::vector<double> ones(14, 1.0);
  std::vector<double> DC(c.DC);
  std::vector<double> sixWords(c.WS.begin(), c.WS.begin() + 6);
  std::vector<double> fiveDocs(c.DS.begin(), c.DS.begin() + 5);
  std::vector<double> wordSix(c.WS);
  wordSix[3] = 6;
  std::vector<double> docNaN(c.DS);
  docNaN[13] = kNaN;
  const char* minkaName[] = {"alphaStep"};
  mxArray* minkaValue[] = {velmoraDoubleString("Minka")};
  mxArray* badAlpha = velmoraDoubleOpaque(mxCELL_CLASS, 1, 2);
  mxSetCell(badAlpha, 0, row({0.5, -0.5, 0}));
  mxSetCell(badAlpha, 1, row({0.4, 0.6, 0.3}));
  return {
      {with(in, 1, velmoraDoubleOpaque(mxDOUBLE_CLASS, 0, 0)), 5, "", "WS vector is empty"},
      {{row(sixWords), row(fiveDocs)}, 1, "", "WS and DS vectors should have same number of entries"},
      {{velmoraDoubleOpaque(mxSTRUCT_CLASS, 1, 1), row(fiveDocs)}, 1, bad,
       "WS must be a real, full array of class double, single or an integer class; it is of class struct"},
      {{row(sixWords), velmoraDoubleOpaque(mxFUNCTION_CLASS, 1, 1)}, 1, bad,
       "DS must be a real, full array of class double, single or an integer class; it is of class function_handle"},
      {with(in, 1, velmoraDoubleNumbers(mxLOGICAL_CLASS, 1, 14, ones.data())), 5, bad,
       "WS must be a real, full array of class double, single or an integer class; it is of class logical"},
      {with(in, 2, velmoraDoubleFlagged(1, 14, c.DS.data(), true, false)), 5, bad,
       "DS must be a real, full array of class double, single or an integer class; it is complex"},
      {with(in, 3, velmoraDoubleFlagged(1, 4, DC.data(), false, true)), 5, bad,
       "DC must be a real, full array of class double, single or an integer class; it is sparse"},
      {with(in, 4, velmoraDoubleString("ab")), 5, bad,
       "TC must be a real, full array of class double, single or an integer class; it is of class char"},
      {with(in, 5, velmoraDoubleOpaque(mxCELL_CLASS, 1, 1)), 5, bad, "NW must be a real number; it is of class cell"},
      {with(in, 5, velmoraDoubleOpaque(mxDOUBLE_CLASS, 0, 0)), 5, bad, "NW is empty"},
      {with(in, 5, scalar(kNaN)), 5, bad, "NW = nan is not finite"},
      {with(in, 12, scalar(3e9)), 5, bad, "LAG = 3000000000 is not finite or lies outside the int range"},
      {with(in, 7, scalar(0)), 5, bad, "NC = 0: there must be at least one class"},
      {with(in, 6, scalar(-1)), 5, bad, "ND = -1 is negative"},
      {with(in, 4, row({2, -1})), 5, bad, "TC(2) = -1 is negative"},
      {with(in, 4, row({1073741824, 1073741824})), 5, bad, "NT = 2147483648 topics, more than 2^31-1"},
      {with(in, 5, scalar(1073741824)), 5, bad, "NW*NT = 1073741824*3 exceeds 2^31-1"},
      {with(in, 8, row({0.5, 0.5, 0})), 5, bad,
       "ALPHA must be a cell array with one alpha vector per class; it is of class double"},
      {with(in, 8, badAlpha), 5, bad,
       "ALPHA{1}(2) = -0.5 is negative; alpha entries must be finite numbers of 0 or more"},
      {with(in, 9, scalar(-0.1)), 5, bad, "BETA = -0.1 is not positive"},
      {with(in, 3, row({1, 3, 2, 1})), 5, bad, "DC(2) = 3 is not a class number in 1..NC (NC = 2)"},
      {with(in, 1, row(wordSix)), 5, bad, "WS(4) = 6 is not a word number in 1..NW (NW = 5)"},
      {with(in, 2, row(docNaN)), 5, bad, "DS(14) = nan is not a document number in 1..ND (ND = 4)"},
      {with(with(with(in, 10, scalar(2e9)), 11, scalar(1)), 12, scalar(2e9)), 5, bad,
       "N + NS*LAG = 2000000000 + 1*2000000000 lies outside the int range"},
      {with(in, 6, scalar(kInf)), 5, bad, "ND = inf is not finite"},
      {with(in, 13, scalar(-2147483649.0)), 5, bad,
       "SEED = -2147483649 is not finite or lies outside the int range"},
      {with(in, 13, velmoraDoubleString("x")), 5, bad, "SEED must be a real number; it is of class char"},
      {with(in, 13, velmoraDoubleOpaque(mxFUNCTION_CLASS, 1, 1)), 5, bad,
       "SEED must be a real number; it is of class function_handle"},
      {with(in, 9, velmoraDoubleFlagged(1, 1, &c.BETA, true, false)), 5, bad,
       "BETA must be a real number; it is complex"},
      {with(in, 7, scalar(0.9)), 5, bad, "NC = 0.9: there must be at least one class"},
      {with(in, 7, scalar(3)), 5, bad, "TC has 2 entries but NC = 3 classes need one each"},
      {with(in, 11, scalar(-3)), 5, bad, "NS = -3 is negative"},
      {with(in, 4, row({0, 0})), 5, bad, "NT = 0"},
      {with(in, 4, row({kNaN, 1})), 5, bad, "TC(1) = nan is not finite"},
      {with(in, 6, scalar(1073741824)), 5, bad, "ND*NT = 1073741824*3 exceeds 2^31-1"},
      {with(in, 8, velmoraDoubleOpaque(mxCELL_CLASS, 0, 0)), 5, bad,
       "ALPHA has 0 cells but NC = 2 classes need one each"},
      {with(in, 8, cellOf({row({1, 1, 1}), velmoraDoubleNumbers(mxINT8_CLASS, 1, 3, ones.data())})),
       5, bad, "ALPHA{2} must be a real, full double array; it is of class int8"},
      {with(in, 8, cellOf({row({1, 1, 1}), row({1, 1})})), 5, bad,
       "ALPHA{2} has 2 entries but NT = 3 topics need one each"},
      {with(in, 8, cellOf({row({0.5, 0.5, 0}), row({0.4, 0.6, kNaN})})), 5, bad,
       "ALPHA{2}(3) = nan is not finite"},
      {with(in, 9, scalar(0)), 5, bad, "BETA = 0 is not positive; beta must be a positive number"},
      {with(in, 3, row({1, 2, 2})), 5, bad, "DC has 3 entries but ND = 4 documents need one each"},
      {with(in, 3, row({1, 2, 0.5, 1})), 5, bad, "DC(3) = 0.5 is not a class number in 1..NC (NC = 2)"},
      {with(in, 4, row({0, 2})), 5, bad,
       "documents of class 1 hold tokens (token 1 is in document 1) but the shared block has no "
       "topic: TC(1) = 0"},
      {with(with(with(in, 10, scalar(0)), 11, scalar(2)), 12, scalar(-2e9)), 5, bad,
       "N + NS*LAG = 0 + 2*-2000000000 lies outside the int range"},
      {firstOf(in, 2), 5, bad, "needs 13 inputs"},
      {firstOf(in, 1), 1, bad, "needs 13 inputs"},
      {{}, 0, bad, "needs 13 inputs"},
      {{velmoraDoubleOpaque(mxDOUBLE_CLASS, 0, 0), row(fiveDocs)}, 7, "", "WS vector is empty"},
      {{row(sixWords), row(fiveDocs), scalar(1)}, 1, "", "WS and DS vectors should have same number of entries"},
      {firstOf(in, 12), 5, bad,
       "Velmora needs 13 inputs (WS, DS, DC, TC, NW, ND, NC, ALPHA, BETA, N, NS, LAG, SEED) but got 12"},
      {in, 6, bad, "Velmora gives 5 results (PHI, THETA, LOGLIK, ALPHAOUT, BETAOUT) but 6 were requested"},
      {[&] {
         std::vector<mxArray*> options(in);
         options.push_back(velmoraDoubleStruct(1, minkaName, minkaValue));
         return options;
       }(),
       5, bad, "OPTIONS.alphaStep must be 'defined' or 'minka'"},
  };
}

int failures = 0;

void expect(bool condition, const std::string& what) {
  if (condition) return;
  std::printf("FAILED: %s\n", what.c_str());
  failures += 1;
}

void checkHostileCalls() {
  int k = 0;
  for (const Hostile& hostile : hostileCalls()) {
    const Outcome outcome = call(hostile.inputs, hostile.nlhs);
    const std::string what = "hostile call " + std::to_string(++k) + " (" + hostile.message + ")";
    expect(outcome.failed, what + ": no error");
    expect(outcome.identifier == hostile.identifier, what + ": identifier " + outcome.identifier);
    expect(outcome.message.find(hostile.message) != std::string::npos,
           what + ": message " + outcome.message);
    expect(outcome.printed.empty(), what + ": printed " + outcome.printed);
    expect(outcome.blocksHeld == 0, what + ": allocated before the error");
  }
  velmoraDoubleFreeArrays();
}

// A 14th input of another class than struct is ignored, and so is every
// input after the 14th: the call gives the 13-input call's bits.
void checkIgnoredInputs() {
  const std::vector<mxArray*> in = inputsOf(Case());
  const std::string plain = resultsHex(call(in, 5));
  for (int count : {14, 15, 20}) {
    std::vector<mxArray*> extended(in);
    for (int k = 13; k < count; ++k) extended.push_back(scalar(k));
    const Outcome outcome = call(extended, 5);
    expect(!outcome.failed && resultsHex(outcome) == plain,
           std::to_string(count) + " inputs: not the 13-input call " + outcome.message);
  }
  velmoraDoubleFreeArrays();
}

// The zero alpha entry of class 2's block: in the x87 unit the step's sum
// keeps the extended range, so the step itself gives a zero (-0 after the
// first step, printed "-0.000000"), not the NaN that a double sum gives
// and the guard turns into +0; the guard notes nothing either way.
void checkZeroAlphaEntryKeepsTheExtendedRange() {
  const Outcome outcome = call(inputsOf(zeroAlphaEntryCase()), 5);
  expect(!outcome.failed, "zero alpha entry: the call failed");
  const std::size_t start = outcome.printed.find("alpha= ");
  const std::string line =
      start == std::string::npos
          ? std::string()
          : outcome.printed.substr(start, outcome.printed.find('\n', start) - start);
  expect(line.find(" -0.000000 ") != std::string::npos,
         "zero alpha entry: the first report does not show -0.000000: " + line);
  expect(outcome.warning.empty(), "zero alpha entry: warned " + outcome.warning);
  velmoraDoubleFreeArrays();
}

// A run's results never depend on its threads (the exact sampler's burn-in
// threads, the sparse sampler's sweep threads), whatever precision the
// calling thread has: threads that a run starts compute as the caller.
void checkThreadsUnderThisPrecision() {
  for (const char* sampler : {"exact", "sparse"}) {
    std::string first;
    for (double threads : {1.0, 2.0}) {
      std::vector<mxArray*> inputs = inputsOf(Case());
      const char* names[] = {"sampler", "threads", "partitions"};
      mxArray* values[] = {velmoraDoubleString(sampler), scalar(threads), scalar(2)};
      const bool sparse = std::strcmp(sampler, "sparse") == 0;
      inputs.push_back(velmoraDoubleStruct(sparse ? 3 : 2, names, values));
      const Outcome outcome = call(inputs, 5);
      expect(!outcome.failed, std::string(sampler) + " sampler: " + outcome.message);
      const std::string bits = resultsHex(outcome);
      if (first.empty()) first = bits;
      expect(bits == first, std::string(sampler) + " sampler: two threads gave other bits than one");
    }
  }
  velmoraDoubleFreeArrays();
}

// An error exit leaves nothing behind: the plain call gives its bits again.
void checkPlainCallAfterErrors(const std::string& before) {
  const std::string after = resultsHex(call(inputsOf(Case()), 5));
  expect(after == before, "the plain call after the hostile ones gave other bits");
  velmoraDoubleFreeArrays();
}

int hostile() {
  const std::string before = resultsHex(call(inputsOf(Case()), 5));
  velmoraDoubleFreeArrays();
  checkHostileCalls();
  checkIgnoredInputs();
  checkZeroAlphaEntryKeepsTheExtendedRange();
  checkThreadsUnderThisPrecision();
  checkPlainCallAfterErrors(before);
  std::printf("%s\n", failures == 0 ? "every hostile and named call as expected" : "failures");
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::fprintf(stderr, "x87 precision control at start-up: %d bits\n", precisionBits());
  if (argc != 4 || !setPrecision(argv[3])) {
    std::fprintf(stderr, "usage: %s MEX_FILE golden|hostile 53|64|startup\n", argv[0]);
    return 2;
  }
  const int before = precisionBits();
  entry = loadMexFunction(argv[1]);
  if (entry == nullptr) return 2;
  std::fprintf(stderr, "x87 precision control before loading: %d bits, after: %d bits\n", before, precisionBits());
  if (std::strcmp(argv[2], "golden") == 0) return golden();
  if (std::strcmp(argv[2], "hostile") == 0) return hostile();
  std::fprintf(stderr, "unknown mode %s\n", argv[2]);
  return 2;
}
