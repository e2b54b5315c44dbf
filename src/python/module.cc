// The extension module velmora._velmora: fit, the C++ interface's fit(),
// which velmora/_arrays.py checks the arguments of and calls
// (velmora.fit_arrays); and the inference over a fitted model, which
// velmora/model.py calls (Model.transform, predict, score); and model.mat
// read back for velmora.load; text split by the tool's word rules.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>

#include "inference/inference_defaults.h"
#include "python/evaluation_calls.h"
#include "python/class_setup_call.h"
#include "python/fit_call.h"
#include "python/held_out_call.h"
#include "python/inference_calls.h"
#include "python/mat73_call.h"
#include "python/model_file_call.h"
#include "python/text_call.h"
#include "python/text_corpus_call.h"
#include "python/topics_call.h"

namespace py = pybind11;

// Runs once, at the first import of the extension. The name given here becomes part of the init
// function Python looks up, so it must match the name of the built extension file. An exception
// that leaves this body makes the import fail.
PYBIND11_MODULE(_velmora, m) {
  using velmora::python::CheckpointArguments;
  using velmora::python::IndexArray;
  using velmora::python::PythonFitArguments;
  using velmora::python::SamplerArguments;
  m.doc() = "The compiled core of the velmora package; use velmora.fit_arrays.";
  m.attr("__version__") = VELMORA_VERSION;
  // The inference's defaults by Python's keyword: model.py's signatures
  // take them from here.
  py::dict inferenceDefaults;
  // Keyed by keyword, so if two entries of the table shared one, the later value would replace the
  // earlier.
  for (const velmora::inference::InferenceOptionDefault& option :
       velmora::inference::kInferenceOptionDefaults)
    inferenceDefaults[option.keyword] = option.value;
  m.attr("INFERENCE_DEFAULTS") = inferenceDefaults;
  // The py::arg list below must follow the order of the lambda's parameters: pybind11 pairs the
  // two by position and compares only their number, so two swapped names would silently swap the
  // values. The defaults given there for sampler, alpha_step, partitions and the two optimize
  // arguments are None, which applySamplerArguments leaves unset so that the profile's default
  // applies; threads does the same with 0. A call that names no profile gets the defaults of
  // "defined-call".
  m.def(
      "fit",
      [](IndexArray tokenWord, IndexArray tokenDoc, IndexArray docClass,
         std::vector<int> classTopics, int NW, int ND,
         std::vector<std::vector<double>> classAlpha, double beta, int N, int NS, int LAG,
         int SEED, std::string alphaRule, std::optional<std::string> alphaStep,
         bool reestimateAlpha, bool reestimateBeta, std::optional<std::string> sampler,
         int threads, std::optional<int> partitions, std::optional<int> optimizeAfter,
         std::optional<int> optimizeEvery, std::string profile, bool keepMean,
         bool columnMajor, py::object onLine, py::object onIteration, bool peopleReport,
         double reportInterval, std::optional<std::string> checkpoint,
         std::string checkpointEvery, bool resume) {
        // Filled by position, so a field added to or moved in PythonFitArguments needs the same
        // change here; neighbours of one type, such as NW and ND or the pairs of bools, would swap
        // without a compile error. The arrays, vectors, strings and callables are moved, so the
        // parameters they came from must not be read after this.
        PythonFitArguments arguments{
            std::move(tokenWord),
            std::move(tokenDoc),
            std::move(docClass),
            std::move(classTopics),
            NW,
            ND,
            std::move(classAlpha),
            beta,
            N,
            NS,
            LAG,
            SEED,
            std::move(alphaRule),
            reestimateAlpha,
            reestimateBeta,
            SamplerArguments{std::move(profile), std::move(sampler), std::move(alphaStep),
                             threads, partitions, optimizeAfter, optimizeEvery, N},
            keepMean,
            columnMajor,
            std::move(onLine),
            std::move(onIteration),
            peopleReport,
            reportInterval,
            CheckpointArguments{std::move(checkpoint), std::move(checkpointEvery), resume}};
        // The GIL is still held at this call, since the binding has no guard that releases it, and
        // arguments holds Python objects whose reference counts need it. arguments stays alive
        // until the fit returns.
        return velmora::python::fitFromPython(arguments);
      },
      py::arg("token_word"), py::arg("token_doc"), py::arg("doc_class"),
      py::arg("class_topics"), py::arg("nw"), py::arg("nd"), py::arg("class_alpha"),
      py::arg("beta"), py::arg("n"), py::arg("ns"), py::arg("lag"), py::arg("seed"),
      py::arg("alpha_rule") = "joint", py::arg("alpha_step") = py::none(),
      py::arg("reestimate_alpha") = true, py::arg("reestimate_beta") = true,
      py::arg("sampler") = py::none(), py::arg("threads") = 0,
      py::arg("partitions") = py::none(), py::arg("optimize_after") = py::none(),
      py::arg("optimize_every") = py::none(), py::arg("profile") = "defined-call",
      py::arg("keep_mean") = false,
      py::arg("column_major") = false, py::arg("on_line") = py::none(),
      py::arg("on_iteration") = py::none(), py::arg("people_report") = false,
      py::arg("report_interval") = 5.0, py::arg("checkpoint") = py::none(),
      py::arg("checkpoint_every") = "10m", py::arg("resume") = false,
      "One fit of the C++ interface; see velmora.fit_arrays.");
  // These calls hang further functions on the same module object. Among them, addRunOptionTable
  // gives run_option_table and check_run_option, which answer from the same table that checks the
  // sampler arguments of fit, so the package can describe an option and test a number without
  // starting a run.
  velmora::python::addRunOptionTable(m);
  velmora::python::addInferenceCalls(m);
  velmora::python::addModelFileCall(m);
  velmora::python::addMat73Call(m);
  velmora::python::addTextCall(m);
  velmora::python::addTextCorpusCall(m);
  velmora::python::addTopicsCall(m);
  velmora::python::addEvaluationCalls(m);
  velmora::python::addHeldOutCalls(m);
  velmora::python::addClassSetupCalls(m);
}
