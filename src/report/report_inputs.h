// What a report is made of: the fitted model's posterior means, the
// corpus's counts and the run's traces, as plain vectors, so that any front
// end (the tool after a fit, a model directory read back, a test) can fill
// it. Every index is 0-based.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::report {

// A quantity over the burn-in: value[i] after iteration iteration[i].
struct Trace {
  std::vector<int> iteration;
  std::vector<double> value;
};

struct ReportInputs {
  std::string title;  // shown at the top of the page

  // The classes: class 0 is the shared class, whose topics form the shared
  // block; class c's topics form block c. NT is the sum of classTopics, and
  // topics are numbered block by block.
  std::vector<std::string> classNames;  // NC
  std::vector<int> classTopics;         // NC

  std::vector<std::string> vocabulary;  // NW
  std::vector<std::int64_t> wordCount;  // NW: the word's tokens in the corpus

  std::vector<std::string> documentNames;  // ND
  std::vector<int> documentClass;          // ND
  std::vector<std::int64_t> documentLength;  // ND: the document's tokens

  // Posterior means, column-major as the tool stores its samples.
  std::vector<double> phiMean;    // NW*NT: word w of topic t at t*NW + w
  std::vector<double> thetaMean;  // ND*NT: topic t of document d at t*ND + d

  Trace loglik;                  // the word log-likelihood
  Trace beta;                    // may be empty
  std::vector<Trace> alphaSum;   // empty, or NC: the sum of each class's alpha
  // Each topic's coherence as the fit scores it, UMass and NPMI over its
  // top words: empty for none, or NT scores each. A score that is no
  // number (the fit's "NaN") is shown as none.
  std::vector<double> coherenceUmass;
  std::vector<double> coherenceNpmi;

  // A JSON object shown as it is under "run" (the fit's summary.json:
  // inputs, options, timings); empty for none.
  std::string runJson;
};

// The inputs cannot make a report: the message names the field and, where
// there is one, the entry.
class ReportInputError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

}  // namespace velmora::report
