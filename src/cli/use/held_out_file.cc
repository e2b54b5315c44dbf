/*
 * Writes the held-out documents as CSV, a header and then a row a document. The rows join two
 * sources by position: names and labels come from heldOut, the scores from evaluation.heldOut.
 * Entry d of both must therefore be the same document.
 */
#include "cli/use/held_out_file.h"

#include <cmath>

#include "cli/write/csv_field.h"
#include "cli/write/text_file.h"

namespace velmora::cli {

void writeHeldOutFile(const std::string& path, const FitEvaluation& evaluation,
                      const HeldOutDocuments& heldOut, const ModelSetup& setup) {
  const inference::DocumentAnalysis& analysis = evaluation.heldOut;
  const inference::ClassPrediction& prediction = analysis.prediction;
  const auto className = [&](int c) { return setup.classNames[static_cast<std::size_t>(c)]; };
  TextFileStream file(path);
  std::string row = "document,class,tokens,loglik,loglik_per_token,predicted";
  for (int c = 0; c < prediction.NC; ++c) row += "," + csvField("p(" + className(c) + ")");
  file.write(row + "\n");
  for (std::size_t d = 0; d < heldOut.documents.size(); ++d) {
    const int tokens = prediction.knownTokens[d];
    // A document without a known token has no per-token figure, so NAN takes the place of a
    // division by 0.
    const double perToken = tokens == 0 ? NAN : analysis.docLoglik[d] / tokens;
    row = csvField(heldOut.names[d]) + "," + csvField(className(heldOut.documents[d].label)) +
          "," + std::to_string(tokens) + "," + csvFixed6(analysis.docLoglik[d]) + "," +
          csvFixed6(perToken) + "," + csvField(className(prediction.predicted[d]));
    // posterior is one flat array with NC values a document: with NC = 3, document 2's class 1 is
    // at 2 * 3 + 1 = 7.
    for (int c = 0; c < prediction.NC; ++c)
      row += "," + csvSignificant6(prediction.posterior[d * static_cast<std::size_t>(prediction.NC) +
                                                       static_cast<std::size_t>(c)]);
    file.write(row + "\n");
  }
  file.close();
}

}  // namespace velmora::cli
