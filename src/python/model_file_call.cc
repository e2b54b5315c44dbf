/*
 * Turns a stored model into a Python dict in two stages. The reader fills a StoredModel with the
 * GIL released, then dictOf copies that struct into numpy arrays, lists, strings and numbers with
 * the GIL held again. The helpers fix the layout of the arrays and turn an absent optional into
 * None, so the dict has the same keys whatever the file recorded. Nothing in the dict points into
 * the StoredModel, which ends with the call.
 */
#include "python/model_file_call.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <string>
#include <vector>

#include "modelfile/model_file_error.h"
#include "modelfile/model_file_reader.h"

namespace py = pybind11;

namespace velmora::python {
namespace {

using modelfile::StoredModel;

// A rows-by-columns matrix from its column-major entries.
py::array_t<double> matrixOf(const std::vector<double>& columnMajor, std::size_t rows,
                             std::size_t columns) {
  // columnMajor must hold exactly rows * columns entries, since the copy writes as many as it is
  // given and checks no size. Entry (i, j) comes from index i + j * rows: in a 2-by-3 matrix, (1,
  // 2) is index 5.
  py::array_t<double, py::array::f_style> matrix({rows, columns});
  std::copy(columnMajor.begin(), columnMajor.end(), matrix.mutable_data());
  return std::move(matrix);
}

py::list matricesOf(const std::vector<std::vector<double>>& samples, std::size_t rows,
                    std::size_t columns) {
  py::list list;
  for (const std::vector<double>& sample : samples) list.append(matrixOf(sample, rows, columns));
  return list;
}

template <typename Number>
py::object columnOf(const std::optional<std::vector<Number>>& values) {
  // An absent vector gives None, while a present but empty one gives an array of length 0. The
  // array is given no owner for the memory, so pybind11 copies the values and they outlive the
  // model.
  if (!values) return py::none();
  return py::array_t<Number>(static_cast<py::ssize_t>(values->size()), values->data());
}

// The burn-in's class alpha totals, N-by-NC.
py::object alphaTraceOf(const StoredModel& model) {
  if (!model.alphaTrace) return py::none();
  const std::size_t N = model.loglik.size();
  // The inner vectors are laid end to end as the columns of the matrix, so each must have N
  // values, one per entry of loglik. With N = 3 and two classes, index 4 is the second class's
  // value at row 1.
  std::vector<double> columns;
  for (const std::vector<double>& totals : *model.alphaTrace)
    columns.insert(columns.end(), totals.begin(), totals.end());
  return matrixOf(columns, N, model.NC());
}

// How the fit split its text, or None where the file does not record it.
py::object tokenizerOf(const StoredModel& model) {
  if (!model.tokenizer) return py::none();
  py::dict tokenizer;
  tokenizer["token_regex"] = model.tokenizer->tokenRegex;
  tokenizer["keep_digits"] = model.tokenizer->keepDigits;
  tokenizer["lowercase"] = model.tokenizer->lowercase;
  tokenizer["stopwords"] = model.tokenizer->stopwords;
  return std::move(tokenizer);
}

py::dict dictOf(const StoredModel& model) {
  const auto NW = static_cast<std::size_t>(model.NW), ND = static_cast<std::size_t>(model.ND),
             NT = static_cast<std::size_t>(model.NT);
  py::dict result;
  result["phi"] = matricesOf(model.phi, NW, NT);
  result["theta"] = matricesOf(model.theta, ND, NT);
  result["loglik"] = columnOf(std::optional(model.loglik));
  // Unlike phi and theta, this matrix is filled by rows, which is the default order of array_t.
  // With NT = 3, the second class's first entry is at index 3.
  std::vector<double> alphaRows;
  for (const std::vector<double>& row : model.classAlpha)
    alphaRows.insert(alphaRows.end(), row.begin(), row.end());
  py::array_t<double> alpha({model.NC(), NT});
  std::copy(alphaRows.begin(), alphaRows.end(), alpha.mutable_data());
  result["alpha"] = alpha;
  result["beta"] = model.beta;
  result["vocabulary"] = model.vocabulary;
  result["classes"] = model.classNames;
  result["documents"] = model.documentNames;
  result["class_topics"] = model.classTopics ? py::cast(*model.classTopics) : py::none();
  std::optional<std::vector<long long>> documentClass;
  if (model.documentClass)
    documentClass.emplace(model.documentClass->begin(), model.documentClass->end());
  result["doc_class"] = columnOf(documentClass);
  // An absent count vector stays absent here, so columnOf still gives None for it; a present one
  // reaches Python as float64.
  const auto asDoubles = [](const std::optional<std::vector<long long>>& counts) {
    return counts ? std::optional(std::vector<double>(counts->begin(), counts->end()))
                  : std::nullopt;
  };
  result["doc_length"] = columnOf(asDoubles(model.documentLength));
  result["word_freq"] = columnOf(asDoubles(model.wordFrequency));
  result["beta_trace"] = columnOf(model.betaTrace);
  result["alpha_trace"] = alphaTraceOf(model);
  result["tokenizer"] = tokenizerOf(model);
  result["fit_settings"] = model.fitSettings ? py::cast(*model.fitSettings) : py::none();
  return result;
}

}  // namespace

void addModelFileCall(py::module_& m) {
  m.def(
      "read_model_file",
      [](const std::string& path) {
        try {
          // The guard ends with the lambda, so the GIL is back before dictOf makes Python objects,
          // and before the catch below if the reader throws.
          StoredModel model = [&] {
            py::gil_scoped_release released;
            return modelfile::readModelFile(path, modelfile::ModelUse::loading);
          }();
          return dictOf(model);
        } catch (const modelfile::ModelFileError& error) {
          throw py::value_error(error.what());
        }
      },
      py::arg("path"), "model.mat's variables, checked; ValueError for a damaged file.");
}

}  // namespace velmora::python
