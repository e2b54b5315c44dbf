/*
 * Offers the inference library to Python as a FittedModel and three calls that read it. Each call
 * turns its token arrays into NewDocuments, fills and checks the options, runs the library under
 * runWatched and builds a dict of new arrays from the result. runWatched hands its stop and
 * progress controls to the lambda, so those are set there, after the other options. The calls take
 * the model as const, so one model can serve many of them.
 */
#include "python/inference_calls.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <string>
#include <vector>

#include "inference/inference.h"
#include "inference/whole_number_options.h"
#include "python/call_watch.h"

namespace py = pybind11;

namespace velmora::python {
namespace {

using inference::FittedModel;
using inference::NewDocument;
using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;
using Ints = py::array_t<int, py::array::c_style | py::array::forcecast>;

std::vector<int> toVector(const Ints& array) {
  return std::vector<int>(array.data(), array.data() + array.size());
}

// phi: the samples, each NW-by-NT (row-major after forcecast).
FittedModel makeModel(const std::vector<Doubles>& phi, std::vector<int> classTopics,
                      std::vector<std::vector<double>> classAlpha, double beta,
                      std::vector<long long> classDocuments) {
  FittedModel model;
  model.classTopics = std::move(classTopics);
  // Reads the member because the parameter has just been moved from. For class_topics of 2 and 3
  // this adds 5 to NT, the column count each sample must then have.
  for (int topics : model.classTopics) model.NT += topics;
  model.classAlpha = std::move(classAlpha);
  model.beta = beta;
  model.classDocuments = std::move(classDocuments);
  for (const Doubles& sample : phi) {
    // ndim is tested first, since shape(1) itself raises an index error on a one-dimensional
    // array.
    if (sample.ndim() != 2 || sample.shape(1) != model.NT)
      throw py::value_error("each PHI sample must be NW-by-NT, NT = " +
                            std::to_string(model.NT));
    // NW ends as the row count of the last sample. The values are copied row by row, so word w and
    // topic t lie at w * NT + t and the model keeps no reference to the NumPy arrays.
    model.NW = static_cast<int>(sample.shape(0));
    model.wordTopicSamples.emplace_back(sample.data(), sample.data() + sample.size());
  }
  // Runs once all fields are filled. A failure throws out of the constructor, so Python never
  // receives a model that did not pass.
  inference::throwIfError(inference::findModelError(model));
  return model;
}

std::vector<NewDocument> documentsOf(const Ints& tokenWord, const Ints& tokenDoc,
                                     const Ints& docClass) {
  return inference::documentsFromTokens(toVector(tokenWord), toVector(tokenDoc),
                                        toVector(docClass));
}

// Builds a two-dimensional row-major array from a flat vector. The copy does not compare sizes, so
// values must hold no more than rows * columns entries. With 5 columns, row 2 and column 3 come
// from index 2 * 5 + 3 = 13.
template <typename T>
py::array_t<T> arrayOf(const std::vector<T>& values, py::ssize_t rows, py::ssize_t columns) {
  py::array_t<T> array({rows, columns});
  std::copy(values.begin(), values.end(), array.mutable_data());
  return array;
}

template <typename T>
py::array_t<T> arrayOf(const std::vector<T>& values) {
  py::array_t<T> array(static_cast<py::ssize_t>(values.size()));
  std::copy(values.begin(), values.end(), array.mutable_data());
  return array;
}

// Shared by predict and analyse, so the same arguments give both the same estimator settings. The
// stop and progress controls are left for the caller's lambda to set.
inference::HeldOutOptions heldOutOptions(int particles, int rejuvenated, std::uint64_t seed,
                                         int threads) {
  inference::HeldOutOptions options;
  options.particles = particles;
  options.rejuvenatedPositions = rejuvenated;
  options.seed = seed;
  options.threads = threads;
  return options;
}

// The library's check of the options' least values, worded in Python's
// keywords.
template <typename Options>
void throwIfBelowLeast(const Options& options) {
  // The finding names one option, so a call with several values too low reports one of them at a
  // time.
  if (const auto found = inference::findOptionBelowLeast(options))
    throw py::value_error(inference::wordingOf(*found, inference::InferenceSpelling::kKeyword));
}

inference::ClassPrior priorOf(const std::string& name) {
  if (name == "training") return inference::ClassPrior::kTrainingFrequencies;
  if (name == "uniform") return inference::ClassPrior::kUniform;
  throw py::value_error("prior must be 'training' or 'uniform', not '" + name + "'");
}

// docTopic is flat and the result is read with ND rows, so ND must be the number of documents that
// were passed to the library.
py::dict topicsOf(const inference::InferResult& result, py::ssize_t ND) {
  py::dict out;
  out["doc_topic"] = arrayOf(result.docTopic, ND, result.NT);
  out["known_tokens"] = arrayOf(result.knownTokens);
  out["unknown_tokens"] = arrayOf(result.unknownTokens);
  return out;
}

py::dict infer(const FittedModel& model, const Ints& tokenWord, const Ints& tokenDoc,
               const Ints& docClass, int burnIn, int samples, std::uint64_t seed, int threads,
               const py::object& progress) {
  const std::vector<NewDocument> documents = documentsOf(tokenWord, tokenDoc, docClass);
  // Filled by position: a change in the order of InferOptions' leading fields would swap values
  // here, and between the two integers without a compile error.
  inference::InferOptions options{burnIn, samples, seed, threads};
  throwIfBelowLeast(options);
  inference::InferResult result;
  runWatched(
      [&](const CallControls& controls) {
        // The lambda works on C++ objects alone, which it must, as the GIL is released while the
        // library runs. options and result are captured by reference so that the result outlives
        // the lambda.
        options.stop = controls.stop;
        options.documentsDone = controls.done;
        result = inference::infer(model, documents, options);
      },
      progress, static_cast<long long>(documents.size()));
  return topicsOf(result, static_cast<py::ssize_t>(documents.size()));
}

// The keys common to predict and analyse. posterior and class_loglik have one row for each
// document and one column for each class; predicted and prior are one-dimensional.
py::dict predictionOf(const inference::ClassPrediction& prediction, py::ssize_t ND) {
  py::dict out;
  out["posterior"] = arrayOf(prediction.posterior, ND, prediction.NC);
  out["class_loglik"] = arrayOf(prediction.classLoglik, ND, prediction.NC);
  out["predicted"] = arrayOf(prediction.predicted);
  out["prior"] = arrayOf(prediction.prior);
  return out;
}

// An unknown name raises instead of falling back to a default, so a misspelling cannot quietly
// choose the other predictor.
inference::ClassPredictor predictorOf(const std::string& name) {
  if (name == "left-to-right") return inference::ClassPredictor::kLeftToRight;
  if (name == "fold-in") return inference::ClassPredictor::kFoldIn;
  throw py::value_error("method must be 'left-to-right' or 'fold-in', not '" + name + "'");
}

// The class prediction alone, by either predictor (the fast one's chain
// as the library sets it).
py::dict predict(const FittedModel& model, const Ints& tokenWord, const Ints& tokenDoc,
                 const Ints& docClass, const std::string& method, int particles, int rejuvenated,
                 const std::string& prior, std::uint64_t seed, int threads,
                 const py::object& progress) {
  const std::vector<NewDocument> documents = documentsOf(tokenWord, tokenDoc, docClass);
  inference::ClassPredictionOptions options;
  options.estimator = heldOutOptions(particles, rejuvenated, seed, threads);
  // The option values and both names are checked before runWatched, so a bad argument fails before
  // any document is worked on.
  throwIfBelowLeast(options.estimator);
  options.prior = priorOf(prior);
  options.predictor = predictorOf(method);
  inference::ClassPrediction prediction;
  runWatched(
      [&](const CallControls& controls) {
        options.estimator.stop = controls.stop;
        options.estimator.documentsDone = controls.done;
        prediction = inference::predictClass(model, documents, options);
      },
      progress, static_cast<long long>(documents.size()));
  return predictionOf(prediction, static_cast<py::ssize_t>(documents.size()));
}

py::dict analyse(const FittedModel& model, const Ints& tokenWord, const Ints& tokenDoc,
                 const Ints& docClass, bool withTopics, int burnIn, int samples,
                 int particles, int rejuvenated, const std::string& prior, std::uint64_t seed,
                 int threads, const py::object& progress) {
  const std::vector<NewDocument> documents = documentsOf(tokenWord, tokenDoc, docClass);
  inference::AnalysisOptions options;
  // Fold-in and estimator have separate options but take the same seed and thread count. Assigning
  // the braces replaces the whole struct, so it has to come before the controls are set in the
  // lambda.
  options.foldIn = {burnIn, samples, seed, threads};
  options.prediction.estimator = heldOutOptions(particles, rejuvenated, seed, threads);
  throwIfBelowLeast(options.foldIn);
  throwIfBelowLeast(options.prediction.estimator);
  options.prediction.prior = priorOf(prior);
  options.withTopics = withTopics;
  inference::DocumentAnalysis analysis;
  // The prediction's pass over the documents, then the fold-in's.
  const long long passes = withTopics ? 2 : 1;
  runWatched(
      [&](const CallControls& controls) {
        // Both passes get the same controls, so a stop can reach whichever is running and both
        // count towards the one total.
        options.prediction.estimator.stop = options.foldIn.stop = controls.stop;
        options.prediction.estimator.documentsDone = options.foldIn.documentsDone =
            controls.done;
        analysis = inference::analyseDocuments(model, documents, options);
      },
      progress, passes * static_cast<long long>(documents.size()));
  const auto ND = static_cast<py::ssize_t>(documents.size());
  py::dict out = predictionOf(analysis.prediction, ND);
  out["doc_loglik"] = arrayOf(analysis.docLoglik);
  out["total_loglik"] = analysis.totalLoglik;
  out["total_tokens"] = analysis.totalTokens;
  out["doc_class"] = arrayOf(analysis.docClass);
  // Without with_topics the key is absent, not None, so callers must test for it.
  if (withTopics) out["topics"] = topicsOf(analysis.topics, ND);
  return out;
}

}  // namespace

void addInferenceCalls(py::module_& m) {
  // Registered before the functions below, so that their generated signatures can show the Python
  // name of the model type. makeModel serves as the constructor, and its exceptions become the
  // constructor's.
  py::class_<FittedModel>(m, "FittedModel",
                          "A fitted model for the inference, built once from its arrays.")
      .def(py::init(&makeModel), py::arg("phi"), py::arg("class_topics"),
           py::arg("class_alpha"), py::arg("beta"), py::arg("class_documents"))
      .def_property_readonly("nw", [](const FittedModel& model) { return model.NW; })
      .def_property_readonly("nt", [](const FittedModel& model) { return model.NT; })
      .def_property_readonly("ns", &FittedModel::NS);
  // Of the arguments just progress has a default; the Python layer has to pass the rest, so the
  // defaults users see are not set here.
  m.def("infer", &infer, py::arg("model"), py::arg("token_word"), py::arg("token_doc"),
        py::arg("doc_class"), py::arg("burnin"), py::arg("samples"), py::arg("seed"),
        py::arg("threads"), py::arg("progress") = py::none(),
        "Topics of new documents, each with its class (fold-in); progress(done, total) is "
        "called as documents are done.");
  m.def("predict", &predict, py::arg("model"), py::arg("token_word"), py::arg("token_doc"),
        py::arg("doc_class"), py::arg("method"), py::arg("particles"), py::arg("rejuvenated"), py::arg("prior"),
        py::arg("seed"), py::arg("threads"), py::arg("progress") = py::none(),
        "Class posterior and prediction of unlabelled documents, by the left-to-right "
        "estimator or the fast fold-in predictor; progress(done, total) as for analyse.");
  m.def("analyse", &analyse, py::arg("model"), py::arg("token_word"), py::arg("token_doc"),
        py::arg("doc_class"), py::arg("with_topics"), py::arg("burnin"), py::arg("samples"),
        py::arg("particles"), py::arg("rejuvenated"), py::arg("prior"), py::arg("seed"),
        py::arg("threads"), py::arg("progress") = py::none(),
        "Class posterior and prediction, held-out log-likelihood and (with_topics) topics; "
        "progress(done, total) is called as documents are done (each pass counted).");
}

}  // namespace velmora::python
