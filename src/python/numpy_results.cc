/*
 * Lays numpy arrays over the vectors of a FitResults. The vector, matrix and per-sample helpers
 * all end in view, the one place where strides become bytes. The results must reach their final
 * address on the heap before the first view is made, because each view stores a raw pointer into
 * them. Alpha and the scalars are copied and do not depend on the owner.
 */
#include "python/numpy_results.h"

#include <pybind11/numpy.h>

#include <cstddef>
#include <vector>

namespace py = pybind11;

namespace velmora::python {
namespace {

using Shape = std::vector<py::ssize_t>;

// A view of data, shape and strides in elements, owned by owner.
template <typename T>
py::array view(const std::vector<T>& data, const Shape& shape, const Shape& strides,
               const py::capsule& owner) {
  // Numpy counts strides in bytes: for doubles in 3 columns, {3, 1} becomes {24, 8}.
  Shape byteStrides;
  for (py::ssize_t stride : strides) byteStrides.push_back(stride * static_cast<py::ssize_t>(sizeof(T)));
  return py::array_t<T>(shape, byteStrides, data.data(), owner);
}

template <typename T>
py::array vectorView(const std::vector<T>& data, const py::capsule& owner) {
  return view(data, {static_cast<py::ssize_t>(data.size())}, {1}, owner);
}

// Only the strides differ between the two layouts. In a 2-by-3 matrix, element (0, 1) is data[1]
// when row-major and data[2] when column-major.
template <typename T>
py::array matrixView(const std::vector<T>& data, py::ssize_t rows, py::ssize_t columns,
                     bool columnMajor, const py::capsule& owner) {
  return view(data, {rows, columns}, columnMajor ? Shape{1, rows} : Shape{columns, 1}, owner);
}

// The views share one owner, so keeping a single sample in Python keeps the whole FitResults in
// memory.
py::tuple sampleViews(const std::vector<std::vector<double>>& samples, py::ssize_t rows,
                      py::ssize_t NT, bool columnMajor, const py::capsule& owner) {
  py::tuple views(samples.size());
  for (std::size_t s = 0; s < samples.size(); ++s)
    views[s] = matrixView(samples[s], rows, NT, columnMajor, owner);
  return views;
}

// ALPHAOUT is NC vectors apart; it is small, so it is copied into one array.
py::array alphaArray(const std::vector<std::vector<double>>& classAlpha, py::ssize_t NT) {
  // Each class vector must hold at least NT entries, since the loop reads them unchecked.
  py::array_t<double> alpha({static_cast<py::ssize_t>(classAlpha.size()), NT});
  auto out = alpha.mutable_unchecked<2>();
  for (std::size_t c = 0; c < classAlpha.size(); ++c)
    for (py::ssize_t t = 0; t < NT; ++t)
      out(static_cast<py::ssize_t>(c), t) = classAlpha[c][static_cast<std::size_t>(t)];
  return std::move(alpha);
}

}  // namespace

py::dict resultsToNumpy(FitResults&& results, int NW, int ND, bool columnMajor) {
  auto* held = new FitResults(std::move(results));
  // From here the capsule is responsible for the delete, which runs when the last reference to it
  // goes. It stores a void pointer, hence the cast back.
  py::capsule owner(held, [](void* p) { delete static_cast<FitResults*>(p); });
  const FitResults& r = *held;
  const py::ssize_t NT = r.NT;
  const py::ssize_t NC = static_cast<py::ssize_t>(r.classAlpha.size());
  py::dict out;
  out["phi"] = sampleViews(r.wordTopicSamples, NW, NT, columnMajor, owner);
  out["theta"] = sampleViews(r.docTopicSamples, ND, NT, columnMajor, owner);
  out["loglik"] = vectorView(r.loglikTrace, owner);
  out["alpha"] = alphaArray(r.classAlpha, NT);
  out["beta"] = r.beta;
  out["token_topic"] = vectorView(r.tokenTopic, owner);
  out["token_order"] = vectorView(r.tokenOrder, owner);
  // The count matrices stay row-major whatever columnMajor says; the flag affects just phi and
  // theta.
  out["word_topic_count"] = matrixView(r.wordTopicCount, NW, NT, false, owner);
  out["doc_topic_count"] = matrixView(r.docTopicCount, ND, NT, false, owner);
  out["topic_count"] = vectorView(r.topicCount, owner);
  out["beta_trace"] = vectorView(r.betaTrace, owner);
  // The row count is taken from beta_trace, so the two traces must cover the same iterations.
  out["alpha_total_trace"] =
      matrixView(r.alphaTotalTrace, static_cast<py::ssize_t>(r.betaTrace.size()), NC, false, owner);
  out["alpha_entries_kept"] = r.report.alphaEntriesKept;
  out["first_kept_iteration"] = r.report.firstKeptIteration;
  out["iterations_done"] = r.report.iterationsDone;
  return out;
}

}  // namespace velmora::python
