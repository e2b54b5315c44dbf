/*
 * Gives Python two calls: one scores a model's top words over tokenized documents, the other
 * builds a report from a stored model file. Both turn their arguments into C++ values while the
 * GIL is held, release it for the long work and have it back before a result or an exception
 * reaches Python. The core's own error types come out as ValueError.
 */
#include "python/evaluation_calls.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <string>
#include <vector>

#include "cli/input_error.h"
#include "cli/report/model_report_inputs.h"
#include "cli/report/report_entry.h"
#include "cli/report/report_file.h"
#include "inference/coherence.h"
#include "inference/inference_error.h"
#include "inference/new_documents.h"
#include "modelfile/model_file_error.h"
#include "modelfile/model_file_reader.h"

namespace py = pybind11;

namespace velmora::python {
namespace {

using ColumnMajor = py::array_t<double, py::array::f_style | py::array::forcecast>;
using Ints = py::array_t<int, py::array::c_style | py::array::forcecast>;

std::vector<int> toVector(const Ints& array) {
  // c_style makes the data one contiguous run, so the pointer range covers each element; an empty
  // array gives an empty vector.
  return std::vector<int>(array.data(), array.data() + array.size());
}

py::array_t<double> arrayOf(const std::vector<double>& values) {
  // With no base object given, pybind11 copies the values, so the array outlives the vector.
  return py::array_t<double>(static_cast<py::ssize_t>(values.size()), values.data());
}

py::dict coherenceOf(const std::vector<ColumnMajor>& phi, const std::vector<int>& classTopics,
                     const Ints& tokenWord, const Ints& tokenDoc, int nd, int topWords) {
  int NT = 0;
  // The blocks' widths add up to PHI's columns: class_topics of 2, 3 and 3 require samples of 8
  // columns.
  for (int topics : classTopics) NT += topics;
  if (phi.empty()) throw py::value_error("the model has no sample of PHI");
  const int NW = static_cast<int>(phi[0].shape(0));
  std::vector<std::vector<double>> samples;
  for (const ColumnMajor& sample : phi) {
    if (sample.ndim() != 2 || sample.shape(0) != NW || sample.shape(1) != NT)
      throw py::value_error("each PHI sample must be NW-by-NT");
    // f_style lays the sample out column by column, so the flat copy puts word w of topic t at
    // t*NW + w: with NW = 1000, word 5 of topic 2 is at 2005.
    samples.emplace_back(sample.data(), sample.data() + sample.size());
  }
  if (topWords < 1 || topWords > NW)
    throw py::value_error("top_words must be from 1 to the model's " + std::to_string(NW) +
                          " words, not " + std::to_string(topWords));
  // Declared outside the block so that it outlives the release: the dict below is made of Python
  // objects and needs the GIL back.
  inference::TopicCoherence coherence;
  {
    const std::vector<inference::NewDocument> documents = inference::documentsFromTokens(
        toVector(tokenWord), toVector(tokenDoc), std::vector<int>(static_cast<std::size_t>(nd), 0));
    // Its destructor takes the GIL again at the end of the block, also when the scoring throws.
    py::gil_scoped_release released;
    coherence = inference::coherenceOfTopWords(
        NW, classTopics, inference::topWordsOfMeanColumns(samples, NW, NT, topWords), documents);
  }
  py::dict result;
  result["umass"] = arrayOf(coherence.umass);
  result["npmi"] = arrayOf(coherence.npmi);
  result["pairs_left_out"] = coherence.pairsLeftOut;
  result["block_umass"] = arrayOf(coherence.blockUmass);
  result["block_npmi"] = arrayOf(coherence.blockNpmi);
  result["top_words"] = coherence.topWords;
  return result;
}

void writeReport(const std::string& modelFile, const std::string& record, const std::string& title,
                 const std::string& target) {
  // Held for the whole function, which handles C++ strings and structures only.
  py::gil_scoped_release released;
  report::ReportInputs inputs = cli::storedReportInputs(
      modelfile::readModelFile(modelFile, modelfile::ModelUse::report));
  inputs.title = title;
  cli::addRunRecord(inputs, record, "the run's record");
  cli::writeReportFile(target, inputs);
}

}  // namespace

void addEvaluationCalls(py::module_& m) {
  m.def(
      "coherence",
      [](const std::vector<ColumnMajor>& phi, const std::vector<int>& classTopics,
         const Ints& tokenWord, const Ints& tokenDoc, int nd, int topWords) {
        try {
          // The shape and range errors raised in coherenceOf are already ValueErrors and pass this
          // handler by.
          return coherenceOf(phi, classTopics, tokenWord, tokenDoc, nd, topWords);
        } catch (const inference::InferenceError& error) {
          throw py::value_error(error.what());
        }
      },
      py::arg("phi_samples"), py::arg("class_topics"), py::arg("token_word"),
      py::arg("token_doc"), py::arg("nd"), py::arg("top_words"),
      "The coherence of each topic's top words over documents, as velmora fit scores it.");
  m.def(
      "write_report",
      [](const std::string& modelFile, const std::string& record, const std::string& title,
         const std::string& target) {
        // Asked before the model file is read, so a refusal costs no reading and leaves target
        // untouched.
        if (!cli::reportIsBuilt()) throw py::value_error(cli::reportNotBuiltReason());
        try {
          writeReport(modelFile, record, title, target);
        } catch (const modelfile::ModelFileError& error) {
          throw py::value_error(error.what());
        } catch (const cli::CliError& error) {
          throw py::value_error(error.what());
        }
      },
      py::arg("model_file"), py::arg("record"), py::arg("title"), py::arg("target"),
      "report.html from a model.mat and the run's record, as velmora report writes it.");
}

}  // namespace velmora::python
