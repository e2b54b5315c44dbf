// doc-topics.csv: one row per document with its name, its class and its
// topic proportions averaged over the samples (THETA's row), under the
// header "document,class,topic1,...,topicNT". Text fields are quoted as
// CSV requires when they hold a comma, a quote or a line end. A proportion
// that is not a number (a document of a class without tokens, whose alpha
// is NaN) is written NA.
#pragma once

#include <string>
#include <vector>

#include "cli/read/labelled_corpus.h"
#include "cli/setup/model_setup.h"

namespace velmora::cli {

// The samples are THETA's, column-major (document d, topic t at t*ND + d);
// each row's means are formed as it is written, entry by entry summed in
// sample order and divided by the number of samples, so neither the means
// nor the file's text are ever held whole.
void writeDocTopicsFile(const std::string& path,
                        const std::vector<std::vector<double>>& thetaSamples,
                        const LabelledCorpus& corpus, const ModelSetup& setup);

}  // namespace velmora::cli
