/*
 * Builds a one-class model from another tool's export. readPeerModel has readTopics pick the
 * reader, then settles alpha and beta from the export or the command line, checks the export's own
 * priors, and normalizes the weights into word distributions. A prior that the export already
 * holds may not be given again, and one that it lacks and that cannot be derived must be given.
 * The finished model passes inference::findModelError before it is returned.
 */
#include "cli/use/peer_model.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/input_error.h"
#include "sampler/api/domain.h"

namespace velmora::cli {
namespace {

const std::string& nameOf(ModelFormat format) {
  return modelFormatNames()[static_cast<std::size_t>(format)];
}

PeerTopics readTopics(ModelFormat format, const std::string& path) {
  switch (format) {
    case ModelFormat::kMalletState: return readMalletState(path);
    case ModelFormat::kMalletWeights: return readMalletTopicWordWeights(path);
    case ModelFormat::kMalletCounts: return readMalletWordTopicCounts(path);
    case ModelFormat::kTomotopy: return readTomotopyExport(path);
    // Leaves the switch for the throw below, as a velmora model directory has its own reader.
    case ModelFormat::kVelmora: break;
  }
  throw CliError("--model-format velmora is read by readModelDirectory");
}

// Each topic's alpha: the export's, or --alpha's where it has none.
std::vector<double> alphaOf(ModelFormat format, const PeerTopics& topics,
                            const PeerPriors& priors) {
  if (topics.alpha) {
    if (priors.alpha)
      throw CliError("--alpha: the " + nameOf(format) + " export " + topics.path +
                     " holds each topic's alpha; leave --alpha out");
    return *topics.alpha;
  }
  if (!priors.alpha)
    throw CliError("--model-format " + nameOf(format) + ": " + topics.path +
                   " holds no alpha; give --alpha A, each topic's alpha (MALLET's --alpha "
                   "is their sum; after --optimize-interval, the state holds each one: "
                   "--model-format mallet-state)");
  // The value given is repeated for each topic, not shared out among them: 0.1 with 50 topics
  // makes a sum of 5.
  return std::vector<double>(static_cast<std::size_t>(topics.topics), *priors.alpha);
}

// The beta added to bare counts; else the export's, or the least weight
// (MALLET's weights are beta plus a count).
double betaOf(ModelFormat format, const PeerTopics& topics, const PeerPriors& priors) {
  if (topics.bareCounts) {
    if (!priors.beta)
      throw CliError("--model-format " + nameOf(format) + ": " + topics.path +
                     " holds bare counts; give --beta B, the beta of the fit (MALLET's "
                     "--beta, 0.01 by default)");
    return *priors.beta;
  }
  if (priors.beta)
    throw CliError("--beta: the " + nameOf(format) + " export " + topics.path +
                   " holds its smoothing already; leave --beta out");
  if (topics.beta) return *topics.beta;
  // A word with count 0 in a topic weighs exactly beta there, and no weight is less, so the
  // minimum is beta wherever such a pair exists: of 3.01, 0.01 and 1.01 it is 0.01. front() needs
  // at least one weight.
  double least = topics.weights.front();
  for (double w : topics.weights) least = w < least ? w : least;
  return least;
}

// "1e-15", "0.25": a value as %g spells it.
std::string numberText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The export's own priors within the range where the sampler's arithmetic
// is sound, as --alpha and --beta are (domain.h): those it holds (a
// state's, a tomotopy export's), not those the command line gives, which
// are checked as options.
void checkPriorsAreSound(const PeerTopics& topics, const std::vector<double>& alpha,
                         double beta) {
  const std::string range = " is outside " + numberText(domain::kLeastPrior) + " to " +
                            numberText(domain::kGreatestPrior) +
                            ", where the sampler's arithmetic is sound";
  if (topics.alpha)
    for (std::size_t t = 0; t < alpha.size(); ++t)
      if (!(alpha[t] > 0.0) || !domain::alphaEntryIsSound(alpha[t]))
        throw CliError(topics.path + ": topic " + std::to_string(t) + "'s alpha " +
                       numberText(alpha[t]) + range);
  if (topics.beta && !domain::betaIsSound(beta))
    throw CliError(topics.path + ": the beta " + numberText(beta) + range);
}

// PHI: each topic's weights (with beta where they are bare counts) divided
// by their sum, taken in word order.
std::vector<double> wordDistributions(const PeerTopics& topics, double addedBeta) {
  const std::size_t K = static_cast<std::size_t>(topics.topics);
  std::vector<double> phi = topics.weights;
  // With K = 2, counts 3, 0 for the first word and 1, 4 for the second, and beta 0.5, the cells
  // become 3.5, 0.5, 1.5, 4.5. Both topics sum to 5, and phi is 0.7, 0.1, 0.3, 0.9.
  for (double& w : phi) w += addedBeta;
  std::vector<double> sum(K, 0.0);
  // Cells run word by word, so i % K is the topic and i / K the word: with K = 3, cell 7 is topic
  // 1 of word 2.
  for (std::size_t i = 0; i < phi.size(); ++i) sum[i % K] += phi[i];
  // Finite weights can still add up to infinity. Dividing by that would turn the topic's finite
  // weights into 0, so it is refused before the division.
  for (std::size_t t = 0; t < K; ++t)
    if (!std::isfinite(sum[t]))
      throw CliError(topics.path + ": topic " + std::to_string(t) +
                     "'s weights sum beyond the largest double (1.8e308): the export is "
                     "damaged");
  for (std::size_t i = 0; i < phi.size(); ++i) {
    phi[i] /= sum[i % K];
    // A quotient can underflow to 0 even though its weight is above 0.
    if (!(phi[i] > 0.0))
      throw CliError(topics.path + ": topic " + std::to_string(i % K) + "'s weight of \"" +
                     topics.vocabulary[i / K] + "\" is too small beside the topic's sum: its "
                     "probability is below the least double");
  }
  return phi;
}

}  // namespace

const std::vector<std::string>& modelFormatNames() {
  static const std::vector<std::string> names = {"velmora", "mallet-state", "mallet-weights",
                                                 "mallet-counts", "tomotopy"};
  return names;
}

ModelDirectory readPeerModel(ModelFormat format, const std::string& path,
                             const PeerPriors& priors) {
  const PeerTopics topics = readTopics(format, path);
  inference::FittedModel model;
  model.NW = topics.NW();
  model.NT = topics.topics;
  model.classTopics = {topics.topics};
  model.classAlpha = {alphaOf(format, topics, priors)};
  model.beta = betaOf(format, topics, priors);
  // Comes after betaOf, but a beta that betaOf took from the least weight or from --beta is not
  // checked here, as topics.beta is then empty.
  checkPriorsAreSound(topics, model.classAlpha[0], model.beta);
  // Beta is added only to bare counts; the other exports' weights hold their smoothing already and
  // would be smoothed twice.
  model.wordTopicSamples = {wordDistributions(topics, topics.bareCounts ? model.beta : 0.0)};
  model.vocabulary = topics.vocabulary;
  model.classLabels = {"-"};
  const std::string error = inference::findModelError(model);
  if (!error.empty()) throw CliError(path + ": does not hold a model: " + error);
  // An export records no tokenizer, hence the nullopt, and modelPath is the export itself rather
  // than a model.mat.
  return ModelDirectory{std::move(model), std::nullopt, path};
}

}  // namespace velmora::cli
