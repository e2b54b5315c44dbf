/*
 * Gives Python the split of a corpus into training and held-out documents, and the scoring of the
 * held-out ones under a fitted model. Both calls copy their NumPy arrays into C++ vectors, hand
 * them to the tool's or the inference library's functions and build a dict of new arrays. They
 * share no state: the caller fits on the training part of hold_out's dict and passes the held-out
 * arrays to evaluate_held_out.
 */
#include "python/held_out_call.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <string>
#include <vector>

#include "cli/input_error.h"
#include "cli/read/labelled_corpus.h"
#include "cli/setup/model_setup.h"
#include "cli/use/fit_evaluation.h"
#include "inference/inference.h"
#include "inference/thread_count.h"

namespace py = pybind11;

namespace velmora::python {
namespace {

using Ints = py::array_t<int, py::array::c_style | py::array::forcecast>;

std::vector<int> toVector(const Ints& array) {
  return std::vector<int>(array.data(), array.data() + array.size());
}

// Given no owner for the pointer, the array constructor copies the values, so the vector may be a
// local or a member of a result about to be destroyed.
template <typename T>
py::array_t<T> arrayOf(const std::vector<T>& values) {
  return py::array_t<T>(static_cast<py::ssize_t>(values.size()), values.data());
}

// Carries the documents' original numbers through the split as their names. The split leaves the
// training part in corpus and setup, so both are read again after it for the results.
py::dict holdOut(const Ints& tokenWord, const Ints& tokenDoc, const Ints& docClass,
                 double fraction, int seed) {
  ModelSetup setup;
  setup.docClass = toVector(docClass);
  cli::LabelledCorpus corpus;
  corpus.tokenWord = toVector(tokenWord);
  corpus.tokenDoc = toVector(tokenDoc);
  // The number of documents comes from doc_class, not from the tokens, so a document without
  // tokens still gets its place and name.
  corpus.documents.resize(setup.docClass.size());
  for (std::size_t d = 0; d < corpus.documents.size(); ++d)
    corpus.documents[d].name = std::to_string(d);
  const cli::HeldOutDocuments heldOut = cli::holdOutDocuments(corpus, setup, fraction, seed);
  std::vector<int> training, heldOutNumbers, heldWord, heldDoc, heldClass;
  // Names turn back into original numbers here. If documents 1 and 3 of five are held out, the
  // names left are "0", "2" and "4", and training becomes 0, 2, 4.
  for (const cli::Document& document : corpus.documents) training.push_back(std::stoi(document.name));
  for (std::size_t k = 0; k < heldOut.documents.size(); ++k) {
    heldOutNumbers.push_back(std::stoi(heldOut.names[k]));
    heldClass.push_back(heldOut.documents[k].label);
    for (int word : heldOut.documents[k].words) {
      heldWord.push_back(word);
      // Held-out tokens are numbered by position among the held-out documents. With 1 and 3 held
      // out, the words of document 3 get 1, matching index 1 of held_out and held_out_class.
      heldDoc.push_back(static_cast<int>(k));
    }
  }
  py::dict result;
  // An empty held-out part deserves a warning only if a positive fraction was asked for; otherwise
  // the key holds an empty string.
  result["warning"] = heldOut.documents.empty() && fraction > 0.0
                          ? cli::noDocumentHeldOutWarning("held_out=", fraction)
                          : std::string();
  result["training"] = arrayOf(training);
  result["held_out"] = arrayOf(heldOutNumbers);
  result["token_word"] = arrayOf(corpus.tokenWord);
  result["token_doc"] = arrayOf(corpus.tokenDoc);
  result["doc_class"] = arrayOf(setup.docClass);
  result["held_out_word"] = arrayOf(heldWord);
  result["held_out_doc"] = arrayOf(heldDoc);
  result["held_out_class"] = arrayOf(heldClass);
  return result;
}

py::dict evaluateHeldOut(const inference::FittedModel& model, const Ints& tokenWord,
                         const Ints& tokenDoc, const Ints& docClass, int seed, int threads) {
  const std::vector<inference::NewDocument> documents =
      inference::documentsFromTokens(toVector(tokenWord), toVector(tokenDoc), toVector(docClass));
  // Checked ahead of the estimator, so the totals and shares below are taken over at least one
  // document.
  if (documents.empty()) throw py::value_error("no document is held out");
  inference::AnalysisOptions analysis;
  analysis.prediction.estimator.seed = cli::estimatorSeedOf(seed);
  analysis.prediction.estimator.threads = threads;
  // Only likelihoods and class predictions are reported, so the topics are not asked for.
  analysis.withTopics = false;
  inference::DocumentAnalysis result;
  {
    // Nothing in this block touches a Python object: the documents are C++ copies, and the
    // caller's argument keeps the model alive.
    py::gil_scoped_release released;
    result = inference::analyseDocuments(model, documents, analysis);
  }
  py::dict out;
  out["tokens"] = result.totalTokens;
  out["loglik"] = result.totalLoglik;
  out["loglik_per_token"] = result.perTokenLoglik();
  out["perplexity"] = result.perplexity();
  out["class_accuracy"] = result.prediction.accuracy;
  out["majority_accuracy"] =
      cli::majorityShare(documents, static_cast<std::size_t>(model.classTopics.size()));
  out["doc_loglik"] = arrayOf(result.docLoglik);
  out["predicted"] = arrayOf(result.prediction.predicted);
  return out;
}

}  // namespace

void addHeldOutCalls(py::module_& m) {
  m.def(
      "hold_out",
      [](const Ints& tokenWord, const Ints& tokenDoc, const Ints& docClass, double fraction,
         int seed) {
        // The split can fail with either library's error type; both become ValueError with the
        // message unchanged.
        try {
          return holdOut(tokenWord, tokenDoc, docClass, fraction, seed);
        } catch (const cli::CliError& error) {
          throw py::value_error(error.what());
        } catch (const inference::InferenceError& error) {
          throw py::value_error(error.what());
        }
      },
      py::arg("token_word"), py::arg("token_doc"), py::arg("doc_class"), py::arg("fraction"),
      py::arg("seed"), "velmora fit --held-out's split of a corpus.");
  m.def(
      "evaluate_held_out",
      [](const inference::FittedModel& model, const Ints& tokenWord, const Ints& tokenDoc,
         const Ints& docClass, int seed, int threads) {
        try {
          return evaluateHeldOut(model, tokenWord, tokenDoc, docClass, seed, threads);
        } catch (const inference::InferenceError& error) {
          throw py::value_error(error.what());
        }
      },
      py::arg("model"), py::arg("token_word"), py::arg("token_doc"), py::arg("doc_class"),
      py::arg("seed"), py::arg("threads"),
      "velmora fit --held-out's evaluation of the documents held out.");
}

}  // namespace velmora::python
