// docs/options.md is the table of run options as its reference: this test
// renders the table and compares it with the file, so that the two never
// part. VELMORA_WRITE_OPTIONS_DOC=1 writes the rendering to the file
// instead, after a change of the table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "inference/inference_defaults.h"
#include "sampler/api/run_option_table.h"

namespace velmora {
namespace {

// The literal opens right after the parenthesis and ends with the separator row and its newline,
// so the rows that renderedPage() streams next join the table directly. The header's nine columns
// must match the nine cells of that loop in number and order.
const char* const kOpening = R"(# Run options

The options of a fit that more than one front end takes, as the table of
run options (`src/sampler/api/run_option_table.cc`) states them: each
one's spelling in the tool (`velmora fit`, `velmora-mpi`), the MEX
function's OPTIONS struct and Python (`velmora.Model`, `velmora.fit_arrays`),
what it takes, its defaults and the samplers whose runs it changes. The
tool's `--help`, Python's docstrings and every front end's checks are made
from the same table; `tests/sampler/options_doc_test.cc` checks this page
against it (`VELMORA_WRITE_OPTIONS_DOC=1` rewrites it).

Defaults come in two profiles:

- **the tool's**: `velmora fit`, `velmora-mpi` and `velmora.Model`: the
  fastest valid sampler, the sparse one on the machine's cores;
- **the MATLAB call's**: the MEX function (with or without OPTIONS) and
  `velmora.fit_arrays`: the MATLAB function's own results, the exact
  sampler with the defined alpha step.

The sampler and the alpha step follow each other where one alone is given:
the defined step alone chooses the exact sampler, and the sparse sampler
alone takes the minka step, its only one. A dash marks a front end that
does not take the option (the MEX function and `fit_arrays` take alpha and
beta as positional arguments).

| option | tool | MEX OPTIONS | Python | values | tool's default | MATLAB call's default | samplers | what it does |
|---|---|---|---|---|---|---|---|---|
)";

// Starts with a newline on purpose: the blank line ends the table of run options before the next
// heading. The sweep figures in the prose are plain text, so a changed inference default alters
// the rendered rows but not this paragraph.
const char* const kInferenceOpening = R"(
# Inference options

The options of the inference over a fitted model that more than one front
end takes, with the defaults every front end takes from one place
(`src/inference/inference_defaults.h`): `velmora infer` and `velmora
evaluate` (whose `--completion` folds in as infer does), the MEX function
VelmoraInfer's OPTIONS, and Python's `Model.transform`, `predict_proba`
and `score`. The fold-in keeps 90 sweeps after 10, the 100 sweeps of
MALLET's infer-topics: averaging more kept sweeps lowers the held-out
perplexity of document completion, at a cost linear in the sweeps
([Fit quality](fit_quality.md) has the figures).

| tool | VelmoraInfer OPTIONS | Python | default | what it does |
|---|---|---|---|---|
)";

// A front end whose bit is missing from the entry's mask gets a bare dash, and no spelling is
// asked for it; otherwise the name is set as Markdown code.
std::string cell(const RunOptionEntry& entry, OptionSpelling spelling) {
  if ((entry.frontEnds & frontEndBit(spelling)) == 0) return "-";
  return "`" + spelledName(entry.option, spelling) + "`";
}

// With plain default T and rule R, the cell reads "T" where the rule does not apply to the
// profile, "T, R" where it does, and "auto (T, R)" where the rule's value is also negative. Both
// profiles' cells use the command line's spelling.
std::string defaultCell(const RunOptionEntry& entry, RunProfile profile) {
  std::string text = defaultText(entry, profile, OptionSpelling::kCommandLine);
  if (!defaultRuleApplies(entry, profile)) return text;
  text += ", " + std::string(entry.defaultRule);
  // The burn-in's length decides it: --help shows "auto".
  return entry.ruleValue < 0 ? "auto (" + text + ")" : text;
}

std::string renderedPage() {
  std::ostringstream page;
  page << kOpening;
  for (std::size_t k = 0; k < kRunOptionCount; ++k) {
    const RunOptionEntry& e = runOptionTable()[k];
    // Texts go in unescaped, so a pipe character in a help or values text would split its Markdown
    // cell.
    page << "| " << e.name << " | " << cell(e, OptionSpelling::kCommandLine) << " | "
         << cell(e, OptionSpelling::kStructField) << " | " << cell(e, OptionSpelling::kKeyword)
         << " | " << valuesText(e, OptionSpelling::kCommandLine) << " | "
         << defaultCell(e, RunProfile::kTool) << " | " << defaultCell(e, RunProfile::kDefinedCall)
         << " | " << (e.appliesTo == AppliesTo::kSparse ? "sparse" : "either") << " | " << e.help
         << " |\n";
  }
  page << kInferenceOpening;
  for (const inference::InferenceOptionDefault& option : inference::kInferenceOptionDefaults)
    page << "| `" << option.toolFlag << "` | `OPTIONS." << option.structField << "` | `"
         << option.keyword << "` | " << option.value << " | " << option.help << " |\n";
  return page.str();
}

TEST(OptionsReference, DocsOptionsIsTheTableOfRunOptions) {
  const std::string path = VELMORA_OPTIONS_DOC;
  const std::string expected = renderedPage();
  const char* write = std::getenv("VELMORA_WRITE_OPTIONS_DOC");
  // The null test comes first because a std::string must not be built from a null pointer. A value
  // other than exactly "1" leaves the file alone.
  if (write != nullptr && std::string(write) == "1") {
    // The temporary stream is flushed and closed at the end of this statement, so the read below
    // sees the whole new page. Binary mode on both sides keeps newlines untranslated and the
    // comparison byte for byte.
    std::ofstream(path, std::ios::binary) << expected;
  }
  std::ifstream file(path, std::ios::binary);
  ASSERT_TRUE(file) << path << " is missing; run with VELMORA_WRITE_OPTIONS_DOC=1";
  std::ostringstream text;
  text << file.rdbuf();
  // Also runs after a rewrite, which confirms that the page reached the disk. An empty file gives
  // an empty string and fails here.
  EXPECT_EQ(text.str(), expected)
      << path << " is not the table of run options; run this test with "
      << "VELMORA_WRITE_OPTIONS_DOC=1 to write it again";
}

}  // namespace
}  // namespace velmora
