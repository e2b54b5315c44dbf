/*
 * Gives Python the tool's printed overview of topics as a string. topicPrintout checks the
 * samples, rebuilds from them just the parts of FitResults, LabelledCorpus and ModelSetup that it
 * fills here, ranks the words and passes the lot to printout, which catches the printed text in a
 * memory stream.
 */
#include "python/topics_call.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/read/labelled_corpus.h"
#include "cli/setup/model_setup.h"
#include "cli/write/top_words.h"
#include "cli/write/topic_printout.h"
#include "cli/write/topic_samples.h"
#include "sampler/api/fit.h"

namespace py = pybind11;

namespace velmora::python {
namespace {

using ColumnMajor = py::array_t<double, py::array::f_style | py::array::forcecast>;

// The text printTopicsByClass writes, caught in memory.
std::string printout(const std::vector<std::vector<cli::WordProbability>>& topWords,
                     const cli::LabelledCorpus& corpus, const ModelSetup& setup,
                     int words) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&buffer, &size);
  if (memory == nullptr) throw std::bad_alloc();
  printTopicsByClass(memory, topWords, corpus, setup, words);
  // The stream must be closed before buffer and size are read, since they are brought up to date
  // by a flush or a close. The memory comes from malloc and stays the caller's, hence the release
  // with free.
  std::fclose(memory);
  const std::unique_ptr<char, decltype(&std::free)> owned(buffer, &std::free);
  return std::string(buffer, size);
}

std::string topicPrintout(const std::vector<ColumnMajor>& phi, std::vector<std::string> vocabulary,
                          std::vector<std::string> classNames, std::vector<int> classTopics,
                          int words) {
  int NT = 0;
  // The number of topics is the sum over the classes: {3, 2} makes 5, and each sample must then
  // have 5 columns.
  for (int topics : classTopics) NT += topics;
  const int NW = static_cast<int>(vocabulary.size());
  FitResults samples;
  samples.NT = NT;
  for (const ColumnMajor& sample : phi) {
    // The test of ndim comes first, since asking an array for a dimension it lacks throws an error
    // of its own.
    if (sample.ndim() != 2 || sample.shape(0) != NW || sample.shape(1) != NT)
      throw py::value_error("each PHI sample must be NW-by-NT");
    // ColumnMajor has already converted the input to contiguous column-major doubles, whatever its
    // order or number type, so the entry of word w and topic t is at w + t * NW in this copy.
    samples.wordTopicSamples.emplace_back(sample.data(), sample.data() + sample.size());
  }
  cli::LabelledCorpus corpus;
  corpus.vocabulary = std::move(vocabulary);
  ModelSetup setup;
  setup.classNames = std::move(classNames);
  setup.classTopics = std::move(classTopics);
  const cli::TopicSamples topics =
      cli::TopicSamples::wordsOf(samples, static_cast<std::size_t>(NW));
  return printout(cli::topWordsOfTopics(topics, words), corpus, setup, words);
}

}  // namespace

void addTopicsCall(py::module_& m) {
  m.def("topic_printout", &topicPrintout, py::arg("phi_samples"), py::arg("vocabulary"),
        py::arg("class_names"), py::arg("class_topics"), py::arg("words"),
        "The tool's overview of the topics, the words most probable first.");
}

}  // namespace velmora::python
