// beta and the beta the last sweep used are positive and finite (the beta
// step of positive counts cannot leave that range); the guard's counts are
// those of the iterations done; the generator is not the all-zero state,
// from which the twister draws nothing but zeros; each alpha entry is
// non-negative and finite, save in a class whose documents hold no tokens,
// whose alpha re-estimated from nothing is NaN (0/0), and save under the
// unguarded defined step, which may leave that range on its own, and 0
// outside the class's blocks where the run started with 0 there; the
// joint rule's working vector is the one its write-back gave the classes
// (the shared block as class 0's, block c as class c's), since the guard
// keeps its entries where a step would leave the range; every token's
// topic is one its document's class can use (the shared block, the
// class's own, or a topic its starting alpha gives weight); the priors
// keep a draw's target finite; every class holds the shared block's
// alpha, or its own starting alpha before the first step; the traces
// of the iterations done are finite; the defined step's snapshot of the
// document-topic counts plus alpha holds, in every entry, either the 0.0
// of an entry never refreshed beside a digamma of 0.0, or a positive,
// finite value beside its very digamma (a damaged digamma there steers
// the step's alpha to any value, and the sweep's draws off its blocks).
#include "sampler/run/state_domain_checks.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <vector>

#include "numeric/digamma_lgamma.h"
#include "numeric/mersenne_twister.h"
#include "sampler/api/domain.h"

namespace velmora {
namespace {

std::size_t sizeOf(long long rows, long long columns) {
  return static_cast<std::size_t>(rows * columns);
}

template <typename T>
std::vector<T> valuesOf(const RunCheckpoint& in, const char* name, std::size_t count) {
  std::vector<T> values(count);
  in.get(name, values.data(), count);
  return values;
}

bool positiveFinite(double value) { return value > 0.0 && std::isfinite(value); }

std::string checkBeta(const RunCheckpoint& in) {
  const char* const names[3] = {section::kBeta, section::kNWbeta, section::kSweptBeta};
  for (const char* name : names) {
    const double value = in.value<double>(name);
    if (!positiveFinite(value)) {
      std::ostringstream text;
      text << "its " << name << " = " << value << " is not a positive, finite number";
      return text.str();
    }
  }
  return "";
}

std::string checkGuard(const RunCheckpoint& in, int done) {
  const std::vector<std::int32_t> guard = valuesOf<std::int32_t>(in, section::kGuard, 3);
  const bool kept = guard[0] > 0;
  const bool firstInRange = kept ? guard[1] >= 0 && guard[1] <= done : guard[1] == -1;
  if (guard[0] < 0 || !firstInRange || guard[2] < 0 || guard[2] > done)
    return "its alpha step's guard (entries kept, first iteration, step's iteration) is out "
           "of range";
  return "";
}

// The 19937 bits of the twister's state: the top bit of the first word and
// every bit of the others.
std::string checkGenerator(const RunCheckpoint& in) {
  const GeneratorState state = in.value<GeneratorState>(section::kGenerator);
  if (!isValidGeneratorState(state)) return "its generator state is out of range";
  std::uint32_t bits = state.words[0] & 0x80000000u;
  for (int j = 1; j < 624; ++j) bits |= state.words[j];
  if (bits == 0) return "its generator state is all zeros, from which it draws only zeros";
  return "";
}

std::vector<bool> classesWithTokens(const VelmoraCall& call) {
  std::vector<bool> has(static_cast<std::size_t>(call.NC), false);
  for (int j = 0; j < call.ntokens; ++j)
    has[static_cast<std::size_t>(call.docClass[call.tokenDoc[j]])] = true;
  return has;
}

std::vector<int> classTopicEnds(const VelmoraCall& call) {
  std::vector<int> ends(static_cast<std::size_t>(call.NC));
  int end = 0;
  for (int c = 0; c < call.NC; ++c) ends[c] = end += call.classTopics[c];
  return ends;
}

// A topic outside the class's blocks is the class's to use only where the
// run's starting alpha (the call's, which the fingerprint ties to the
// checkpoint) gives it weight; the steps never change a zero there.
bool usable(const VelmoraCall& call, const std::vector<int>& ends, int c, int t) {
  return domain::openTopicsOf(ends.data(), c).holds(t) || call.classAlpha[c][t] != 0.0;
}

std::string checkAlpha(const VelmoraCall& call, const SamplerOptions& options,
                       const RunCheckpoint& in, const StateShape& shape) {
  if (!options.guardAlphaStep && options.alphaStep == AlphaStep::kDefined) return "";
  const std::vector<double> alpha =
      valuesOf<double>(in, section::kClassAlpha, sizeOf(call.NC, shape.NT));
  const std::vector<bool> hasTokens = classesWithTokens(call);
  const std::vector<int> ends = classTopicEnds(call);
  for (int c = 0; c < call.NC; ++c)
    for (int t = 0; t < shape.NT; ++t) {
      const double a = alpha[sizeOf(c, shape.NT) + t];
      std::ostringstream text;
      text << "its alpha of class " << c << ", topic " << t << " = " << a;
      if (std::isnan(a) && !hasTokens[c]) continue;
      if (!(a >= 0.0) || !std::isfinite(a))
        return text.str() + " is not a non-negative, finite number";
      if (a != 0.0 && !usable(call, ends, c, t))
        return text.str() + " gives weight to a topic outside the class's blocks";
    }
  return "";
}

// A draw's weights are each at most (ntokens + beta) / NWbeta times
// (ntokens + alpha); its target is 2^32 times their sum. Where that
// overflows, the target is infinite and every draw falls on the last
// topic, whatever the token's class.
std::string checkDrawRange(const VelmoraCall& call, const SamplerOptions& options,
                           const RunCheckpoint& in, const StateShape& shape) {
  if (!options.guardAlphaStep && options.alphaStep == AlphaStep::kDefined) return "";
  const std::vector<double> alpha =
      valuesOf<double>(in, section::kClassAlpha, sizeOf(call.NC, shape.NT));
  const std::vector<bool> hasTokens = classesWithTokens(call);
  const double tokens = static_cast<double>(call.ntokens);
  const double beta = in.value<double>(section::kBeta);
  const double wordBound = (tokens + beta) / in.value<double>(section::kNWbeta);
  for (int c = 0; c < call.NC; ++c) {
    if (!hasTokens[c]) continue;
    double targetBound = 0.0;
    int largest = 0;
    for (int t = 0; t < shape.NT; ++t) {
      const double a = alpha[sizeOf(c, shape.NT) + t];
      targetBound += wordBound * (tokens + a);
      if (a > alpha[sizeOf(c, shape.NT) + largest]) largest = t;
    }
    if (std::isfinite(targetBound * 4294967296.0)) continue;
    std::ostringstream text;
    text << "its alpha of class " << c << ", topic " << largest << " = "
         << alpha[sizeOf(c, shape.NT) + largest] << " (beside beta " << beta
         << ") is too large for the sweep's draws to stay finite";
    return text.str();
  }
  return "";
}

bool sameBits(const double* a, const double* b, int count) {
  return std::memcmp(a, b, static_cast<std::size_t>(count) * sizeof(double)) == 0;
}

// The write-back gives the shared block to every class; before the first
// step each class holds its starting vector there.
std::string checkSharedBlocks(const VelmoraCall& call, const std::vector<double>& alpha,
                              const std::vector<double>& joint, int NT) {
  const int shared = call.classTopics[0];
  for (int c = 1; c < call.NC; ++c) {
    const double* stored = &alpha[sizeOf(c, NT)];
    if (sameBits(stored, joint.data(), shared) || sameBits(stored, call.classAlpha[c], shared))
      continue;
    int t = 0;
    while (sameBits(&stored[t], &joint[t], 1)) ++t;
    std::ostringstream text;
    text << "its alpha of class " << c << ", topic " << t << " = " << stored[t]
         << " is neither the shared block's nor the class's starting alpha";
    return text.str();
  }
  return "";
}

std::string checkJointVector(const VelmoraCall& call, const RunCheckpoint& in,
                             const StateShape& shape) {
  if (!shape.joint) return "";
  const std::vector<double> alpha =
      valuesOf<double>(in, section::kClassAlpha, sizeOf(call.NC, shape.NT));
  const std::vector<double> joint =
      valuesOf<double>(in, section::kJointAlpha, static_cast<std::size_t>(shape.NT));
  const std::string shared = checkSharedBlocks(call, alpha, joint, shape.NT);
  if (!shared.empty()) return shared;
  int begin = 0;
  for (int c = 0; c < call.NC; ++c) {
    const int end = begin + call.classTopics[c];
    for (int t = begin; t < end; ++t)
      if (std::memcmp(&joint[t], &alpha[sizeOf(c, shape.NT) + t], sizeof(double)) != 0) {
        std::ostringstream text;
        text << "its joint rule's alpha of topic " << t << " is not class " << c << "'s";
        return text.str();
      }
    begin = end;
  }
  return "";
}

std::string checkTopicBlocks(const VelmoraCall& call, const RunCheckpoint& in) {
  const std::vector<int> ends = classTopicEnds(call);
  const std::vector<std::int32_t> topics = valuesOf<std::int32_t>(
      in, section::kTokenTopic, static_cast<std::size_t>(call.ntokens));
  for (int j = 0; j < call.ntokens; ++j) {
    const int c = call.docClass[call.tokenDoc[j]];
    if (usable(call, ends, c, topics[j])) continue;
    std::ostringstream text;
    text << "token " << j << " has topic " << topics[j]
         << ", which is not open to its document's class " << c;
    return text.str();
  }
  return "";
}

std::string checkTraces(const VelmoraCall& call, const RunCheckpoint& in, int done) {
  const std::size_t swept = static_cast<std::size_t>(done < call.N ? done : call.N);
  const std::vector<double> loglik =
      valuesOf<double>(in, section::kLoglikTrace, static_cast<std::size_t>(call.N));
  for (std::size_t k = 0; k < swept; ++k)
    if (!std::isfinite(loglik[k])) {
      std::ostringstream text;
      text << "its log-likelihood of iteration " << k << " = " << loglik[k] << " is not finite";
      return text.str();
    }
  if (in.find(section::kBetaTrace) == nullptr) return "";
  const std::vector<double> beta =
      valuesOf<double>(in, section::kBetaTrace, static_cast<std::size_t>(call.N));
  for (std::size_t k = 0; k < swept; ++k)
    if (!positiveFinite(beta[k])) {
      std::ostringstream text;
      text << "its beta of iteration " << k << " = " << beta[k]
           << " is not a positive, finite number";
      return text.str();
    }
  return "";
}

std::string checkDefinedSnapshot(const VelmoraCall& call, const RunCheckpoint& in,
                                 const StateShape& shape) {
  if (in.find(section::kDocTopicAlpha) == nullptr) return "";
  const std::size_t cells = sizeOf(call.ND, shape.NT);
  const std::vector<double> stored = valuesOf<double>(in, section::kDocTopicAlpha, cells);
  const std::vector<double> storedPsi = valuesOf<double>(in, section::kPsiDocTopicAlpha, cells);
  for (std::size_t i = 0; i < cells; ++i) {
    const double value = stored[i];
    const double expected = value == 0.0 ? 0.0 : psi(value);
    const bool sound = value == 0.0 || positiveFinite(value);
    if (sound && std::memcmp(&storedPsi[i], &expected, sizeof(double)) == 0) continue;
    std::ostringstream text;
    text << "its alpha step's snapshot of document " << i / static_cast<std::size_t>(shape.NT)
         << ", topic " << i % static_cast<std::size_t>(shape.NT) << " (" << value << ", digamma "
         << storedPsi[i] << ") is not a count plus alpha beside its digamma";
    return text.str();
  }
  return "";
}

}  // namespace

std::string findStateDomainError(const VelmoraCall& call, const SamplerOptions& options,
                                 const RunCheckpoint& in, const StateShape& shape, int done) {
  std::string error = checkBeta(in);
  if (error.empty()) error = checkGuard(in, done);
  if (error.empty()) error = checkGenerator(in);
  if (error.empty()) error = checkAlpha(call, options, in, shape);
  if (error.empty()) error = checkDrawRange(call, options, in, shape);
  if (error.empty()) error = checkJointVector(call, in, shape);
  if (error.empty()) error = checkTopicBlocks(call, in);
  if (error.empty()) error = checkTraces(call, in, done);
  if (error.empty()) error = checkDefinedSnapshot(call, in, shape);
  return error;
}

}  // namespace velmora
