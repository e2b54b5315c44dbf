// Fuzz target: the C++ interface's checks and, on what they accept, the
// sampler. Every call findInputError refuses must be refused by fit before
// anything is printed, allocated or drawn; every call it accepts (kept
// tiny) must run, leave counts that agree with the topics, and give the
// same bits with the reference and every other form of the steps this
// machine runs (up to the signs of NaNs, see sameValue).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_bytes.h"
#include "numeric/mersenne_twister.h"
#include "sampler/api/fit.h"
#include "sampler/run/sampler_steps.h"
#include "standalone_host/standalone_host.h"

namespace {

using velmora::Corpus;
using velmora::FitConfig;
using velmora::FitResults;
using velmora::fuzz::FuzzBytes;

[[noreturn]] void fail(const char* what, const std::string& detail = "") {
  std::fprintf(stderr, "fit_input_fuzzer: %s %s\n", what, detail.c_str());
  std::abort();
}

// A length that is usually the expected one and sometimes one off.
std::size_t lengthNear(FuzzBytes& in, long long expected) {
  const std::uint8_t b = in.byte();
  if (expected < 0 || expected > 64) return b % 8;
  if (b < 224) return static_cast<std::size_t>(expected);
  if (b < 240 || expected == 0) return static_cast<std::size_t>(expected + 1);
  return static_cast<std::size_t>(expected - 1);
}

void decodeCall(FuzzBytes& in, Corpus& corpus, FitConfig& config) {
  const std::size_t NC = in.byte() % 5;
  long long NT = 0;
  for (std::size_t c = 0; c < NC; ++c) {
    config.classTopics.push_back(in.count(4));
    NT += config.classTopics.back();
  }
  corpus.NW = in.count(8);
  corpus.ND = in.count(6);
  config.beta = in.value();
  config.N = in.count(12);
  config.NS = in.count(3);
  const int lag = in.count(5);
  config.LAG = in.flag() && lag > 0 ? -lag : lag;
  config.SEED = in.anyInt();
  config.options.alphaRule = in.flag() ? velmora::AlphaRule::kPerClass : velmora::AlphaRule::kJointBlocks;
  config.options.sampleLayout =
      in.flag() ? velmora::SampleLayout::kColumnMajor : velmora::SampleLayout::kRowMajor;

  config.classAlpha.resize(lengthNear(in, static_cast<long long>(NC)));
  for (auto& alpha : config.classAlpha) {
    alpha.resize(lengthNear(in, NT));
    for (double& a : alpha) a = in.value();
  }
  corpus.docClass.resize(lengthNear(in, corpus.ND));
  for (int& c : corpus.docClass) c = in.index(static_cast<int>(NC));
  const std::size_t ntokens = in.byte() % 41;
  for (std::size_t j = 0; j < ntokens; ++j) {
    corpus.tokenWord.push_back(in.index(corpus.NW));
    corpus.tokenDoc.push_back(in.index(corpus.ND));
  }
  if (in.rarely() && !corpus.tokenDoc.empty()) corpus.tokenDoc.pop_back();
  // The re-estimation schedule last, so that an input that ends before it
  // re-estimates at every iteration as it always has.
  const std::uint8_t schedule = in.byte();
  config.options.optimizeAfter = schedule % 8;
  config.options.optimizeEvery = 1 + schedule / 8 % 4;
}

// A refused call: fit throws the same message and leaves no trace.
void checkRefusal(const Corpus& corpus, const FitConfig& config, const std::string& error) {
  velmora::seedMT(12345);
  const std::uint32_t expectedDraw = velmora::randomMT();
  velmora::seedMT(12345);
  velmora::StandaloneHost host(nullptr);
  try {
    velmora::fit(corpus, config, host.host());
    fail("fit ran a call that findInputError refuses:", error);
  } catch (const velmora::InputError& refusal) {
    if (error != refusal.what()) fail("fit refused with another message:", refusal.what());
  }
  if (!host.captured().empty()) fail("a refused call printed", host.captured());
  if (host.allocationCount() != 0) fail("a refused call allocated");
  if (velmora::randomMT() != expectedDraw) fail("a refused call drew from the generator");
}

// Calls small enough to run many times a second, and free of the alpha or
// beta values for which psi sums for long.
bool isTiny(const Corpus& corpus, const FitConfig& config) {
  long long NT = 0;
  for (int topics : config.classTopics) NT += topics;
  const long long iterations =
      config.N + static_cast<long long>(config.NS) * config.LAG;
  if (NT * corpus.NW > 512 || NT * corpus.ND > 512 || config.N > 16 ||
      config.NS > 4 || iterations > 24)
    return false;
  return !velmora::fuzz::mayMakePsiSlow(config.N, config.beta, config.classAlpha);
}

void checkCounts(const Corpus& corpus, const FitResults& r) {
  const int NT = r.NT;
  std::vector<int> wordTopic(static_cast<std::size_t>(corpus.NW) * NT, 0);
  std::vector<int> docTopic(static_cast<std::size_t>(corpus.ND) * NT, 0);
  std::vector<int> topic(static_cast<std::size_t>(NT), 0);
  std::vector<int> visits(corpus.tokenWord.size(), 0);
  for (std::size_t j = 0; j < corpus.tokenWord.size(); ++j) {
    const int t = r.tokenTopic[j];
    if (t < 0 || t >= NT) fail("a token's topic is outside 0..NT-1");
    ++wordTopic[static_cast<std::size_t>(corpus.tokenWord[j]) * NT + t];
    ++docTopic[static_cast<std::size_t>(corpus.tokenDoc[j]) * NT + t];
    ++topic[static_cast<std::size_t>(t)];
    const int l = r.tokenOrder[j];
    if (l < 0 || static_cast<std::size_t>(l) >= visits.size() || visits[l]++ != 0)
      fail("the visiting order is not a permutation of the tokens");
  }
  if (wordTopic != r.wordTopicCount || docTopic != r.docTopicCount || topic != r.topicCount)
    fail("the counts disagree with the tokens' topics");
}

// The same bits, except that any NaN equals any NaN: which operand's NaN
// a product or sum of two NaNs passes on (and so its sign, printed as
// "nan" or "-nan") follows the operand order the compiler picks, which the
// source does not fix and which differs between optimisation levels, so
// the kernels cannot be held to it.
bool sameValue(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!sameValue(a[i], b[i])) return false;
  return true;
}

// The printed reports, with "-nan" read as "nan" for the same reason.
std::string withoutNaNSigns(std::string text) {
  for (std::size_t at = text.find("-nan"); at != std::string::npos; at = text.find("-nan", at))
    text.erase(at, 1);
  return text;
}

bool sameBits(const std::vector<std::vector<double>>& a,
              const std::vector<std::vector<double>>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!sameBits(a[i], b[i])) return false;
  return true;
}

void checkSameRun(const FitResults& a, const FitResults& b) {
  const bool same = sameBits(a.wordTopicSamples, b.wordTopicSamples) &&
                    sameBits(a.docTopicSamples, b.docTopicSamples) &&
                    sameBits(a.loglikTrace, b.loglikTrace) &&
                    sameBits(a.classAlpha, b.classAlpha) &&
                    sameValue(a.beta, b.beta) &&
                    a.tokenTopic == b.tokenTopic && a.tokenOrder == b.tokenOrder;
  if (!same) fail("a form of the steps gave other results than the reference");
}

void runAccepted(const Corpus& corpus, FitConfig config) {
  config.options.kernel = velmora::Kernel::kReference;
  velmora::StandaloneHost referenceHost(nullptr);
  const FitResults reference = velmora::fit(corpus, config, referenceHost.host());
  checkCounts(corpus, reference);
  if (reference.loglikTrace.size() != static_cast<std::size_t>(config.N))
    fail("the trace does not have N entries");

  for (const velmora::SamplerSteps* form : velmora::availableForms()) {
    if (form->kernel == velmora::Kernel::kReference) continue;
    config.options.kernel = form->kernel;
    velmora::StandaloneHost formHost(nullptr);
    const FitResults other = velmora::fit(corpus, config, formHost.host());
    checkSameRun(reference, other);
    if (withoutNaNSigns(referenceHost.captured()) != withoutNaNSigns(formHost.captured()))
      fail("another form printed another report:", form->form);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzBytes in(data, size);
  Corpus corpus;
  FitConfig config;
  decodeCall(in, corpus, config);
  const std::string error = velmora::findInputError(corpus, config);
  if (!error.empty())
    checkRefusal(corpus, config, error);
  else if (isTiny(corpus, config))
    runAccepted(corpus, config);
  return 0;
}
