// `velmora evaluate --model-format`: a model another tool exported, read
// as a model of one class whose K topics are its shared block, so that
// velmora's document completion (and held-out estimator) score it as they
// score velmora's own:
//   mallet-state    MALLET's --output-state (gzipped; a plain one too):
//                   word-topic counts, each topic's alpha and beta
//   mallet-weights  MALLET's --topic-word-weights-file: beta plus the
//                   count of each topic and word (alpha from --alpha)
//   mallet-counts   MALLET's --word-topic-counts-file (alpha from --alpha,
//                   beta from --beta)
//   tomotopy        a plain export of a tomotopy model (alpha, eta and
//                   each word's probability in each topic), written by
//                   the few lines of Python in docs/fit_quality.md
// Each topic's word distribution is its weights divided by their sum (for
// counts, count + beta over the topic's tokens + NW * beta). The words
// are the export's; new text is split by the options given (the export
// records no tokenizer). Each file may be gzipped or plain.
#pragma once

#include <optional>
#include <string>

#include "cli/use/model_format.h"
#include "cli/use/model_reader.h"
#include "cli/use/peer_topics.h"

namespace velmora::cli {

// The priors an export may lack, as given on the command line.
struct PeerPriors {
  std::optional<double> alpha;  // each topic's
  std::optional<double> beta;
};

// Throws CliError naming the file and line for an export that cannot be
// read or is damaged, and naming the option for a prior the export lacks
// and the command line does not give, or gives where the export has it.
ModelDirectory readPeerModel(ModelFormat format, const std::string& path,
                             const PeerPriors& priors);

// The readers of each format (peer_model_readers.cc).
PeerTopics readMalletState(const std::string& path);
PeerTopics readMalletTopicWordWeights(const std::string& path);
PeerTopics readMalletWordTopicCounts(const std::string& path);
PeerTopics readTomotopyExport(const std::string& path);

}  // namespace velmora::cli
