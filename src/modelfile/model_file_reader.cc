/*
 * Turns a model.mat into a StoredModel, checking each variable it reads and refusing the file at
 * the first one that does not fit. The shapes and classes are checked by the functions of
 * mat_variables, while the ranges of values and the agreement between variables are checked here.
 * ModelReader works in a fixed order, because the texts give the numbers of classes, words and
 * documents, the blocks give the number of topics, and later matrices are measured against these.
 * The use decides which variables may be missing; a variable that is present must be valid
 * whatever the use.
 */
#include "modelfile/model_file_reader.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <unordered_map>

#include "modelfile/mat_variables.h"
#include "modelfile/whole_number.h"

namespace velmora::modelfile {
namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();

// A value as a message shows it: whole numbers in full, others to 17 digits.
std::string numberText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Inf" : "-Inf";
  // Room enough for both formats: a whole number below 1e17 has at most 17 digits and a sign, and
  // %.17g takes at most 24 characters. -1 shows as "-1", and 0.1 as "0.10000000000000001".
  char text[32];
  std::snprintf(text, sizeof text, value == std::floor(value) && std::fabs(value) < 1e17
                                       ? "%.0f" : "%.17g", value);
  return text;
}

// "NAME(k)" of entry k from 0, or "NAME(r,c)" of a matrix with rows rows.
std::string entryName(const std::string& what, std::size_t k, std::size_t rows = 0) {
  if (rows == 0) return what + "(" + std::to_string(k + 1) + ")";
  // The entries are column-major, and names count from 1 as in MATLAB: with 3 rows, entry 4 is row
  // 4 % 3 + 1 = 2 of column 4 / 3 + 1 = 2.
  return what + "(" + std::to_string(k % rows + 1) + "," + std::to_string(k / rows + 1) + ")";
}

// Every entry passes accept, or the file is refused naming the first that
// does not and saying what it should be.
void requireEach(const MatFile& file, const std::vector<double>& values, const std::string& what,
                 std::size_t rows, const std::function<bool(double)>& accept,
                 const std::string& wanted) {
  // NaN gets no special treatment, so accept must itself turn it down where it is not wanted. rows
  // is passed on to entryName, with 0 for a vector.
  for (std::size_t k = 0; k < values.size(); ++k)
    if (!accept(values[k]))
      file.fail(entryName(what, k, rows) + " is " + numberText(values[k]) + ", not " + wanted);
}

// Whole numbers of Integer from low up.
template <typename Integer>
std::vector<Integer> wholeNumbers(const MatFile& file, const std::vector<double>& values,
                                  const std::string& what, Integer low, Integer high,
                                  const std::string& wanted) {
  std::vector<Integer> numbers;
  for (std::size_t k = 0; k < values.size(); ++k) {
    // No result means that the value cannot be held as an Integer; it is refused with the same
    // message as one outside low to high, both of which are allowed.
    const std::optional<Integer> number = wholeNumberAs<Integer>(values[k]);
    if (!number || *number < low || *number > high)
      file.fail(entryName(what, k) + " is " + numberText(values[k]) + ", not " + wanted);
    numbers.push_back(*number);
  }
  return numbers;
}

// The sum of counts, or nothing past long long's range.
std::optional<long long> tokensOf(const std::vector<long long>& counts) {
  long long total = 0;
  // The builtin stores the sum in total and returns true if it overflowed.
  for (long long n : counts)
    if (__builtin_add_overflow(total, n, &total)) return std::nullopt;
  return total;
}

// Reads one file into one model, and serves for a single read, which moves the model out. Each
// step may use what earlier ones put into model_, so a step that is moved must still come after
// those that set NW, ND, NT or the class names it needs.
class ModelReader {
 public:
  ModelReader(const std::string& path, ModelUse use) : file_(path), use_(use) {}

  StoredModel read() {
    // The presence of the basic variables and the format are settled first, so a file of another
    // kind is refused for that and not for some detail of its contents.
    requireResults();
    readFormat();
    readTexts();
    readBlocks();
    readPriors();
    readSamples();
    readDocumentsAndWords();
    readTraces();
    readTokenizer();
    readFitSettings();
    return std::move(model_);
  }

 private:
  // Whether the use needs a variable that an earlier velmora did not write.
  bool needs(const char* name) const {
    // A string, because == on two char pointers would compare addresses.
    const std::string variable = name;
    if (use_ == ModelUse::loading) return false;
    // These three are needed by every use but loading; any other name is needed for a report
    // alone.
    if (variable == "MODELFORMAT" || variable == "TC" || variable == "DOCCLASS") return true;
    return use_ == ModelUse::report;
  }

  // The variable, or none where it is missing and the use can do without.
  Matvar optional(const char* name) const {
    // A needed variable goes straight to read, which fails with the message below if it is
    // missing. One that is not needed may be absent, but if it is there it must be readable.
    if (!needs(name) && !file_.has(name)) return nullptr;
    return file_.read(name, "a model.mat of an earlier velmora, or damaged: fit the model again");
  }

  std::vector<double> matrix(const char* name, const Shape& shape) const {
    // The variable that read returns lives until the end of this statement, long enough for
    // doubleMatrix to copy its entries.
    return doubleMatrix(file_, file_.read(name, "not a velmora model.mat").get(), name, shape);
  }

  // The MATLAB call's results and the texts, which every velmora wrote.
  void requireResults() const {
    // Gathers all the missing names before failing, so that one message lists them, as in "no PHI,
    // THETA".
    std::string missing;
    for (const char* name : {"PHI", "THETA", "LOGLIK", "ALPHAOUT", "BETAOUT", "VOCABULARY",
                             "CLASSES", "DOCUMENTS"})
      if (!file_.has(name)) missing += (missing.empty() ? "" : ", ") + std::string(name);
    if (!missing.empty()) file_.fail("not a velmora model.mat: no " + missing);
  }

  void readFormat() {
    // Without a format there are three outcomes: a file with TC or DOCCLASS is taken as cut short,
    // a use that needs the format refuses the file, and otherwise reading goes on with modelFormat
    // left unset.
    if (!file_.has("MODELFORMAT")) {
      // The tool writes MODELFORMAT last and the package with TC: a file
      // that holds TC or DOCCLASS without it lost its end.
      if (file_.has("TC") || file_.has("DOCCLASS"))
        file_.fail("holds TC and DOCCLASS but no MODELFORMAT: it is cut short or damaged");
      if (needs("MODELFORMAT"))
        file_.fail("holds no MODELFORMAT: it was written by an earlier velmora, which did not "
                   "keep what a model needs to be used again; fit the model again");
      return;
    }
    // Entry 0 exists, since an empty matrix does not pass for a 1-by-1 shape.
    const double format = matrix("MODELFORMAT", {1, 1, "the model format, a number"})[0];
    // A format of NaN differs from every number, so it is refused here too.
    if (format != kModelFormat)
      file_.fail("is model format " + numberText(format) + "; this velmora reads format " +
                 std::to_string(kModelFormat));
    model_.modelFormat = kModelFormat;
  }

  // A column cell of distinct texts (unique) or of any texts.
  std::vector<std::string> texts(const char* name, bool unique) const {
    // Held in a variable for the whole loop, because the entries are pointers into it.
    const Matvar cell = file_.read(name, "not a velmora model.mat");
    std::vector<std::string> result;
    std::unordered_map<std::string, std::size_t> seen;
    for (const matvar_t* entry : columnCell(file_, *cell, name, {kAnySize, 1, ""})) {
      const std::string what = std::string(name) + "{" + std::to_string(result.size() + 1) + "}";
      result.push_back(textRow(file_, entry, what));
      // The text has already been added, so result.size() is its number counted from 1. emplace
      // keeps the number of the first occurrence: for "a", "b", "a" the third call finds 1, and
      // the message names {1} and {3}.
      const auto [first, isNew] = seen.emplace(result.back(), result.size());
      if (unique && !isNew)
        file_.fail(std::string(name) + " holds \"" + result.back() + "\" twice: " + name + "{" +
                   std::to_string(first->second) + "} and " + what);
    }
    return result;
  }

  void readTexts() {
    model_.vocabulary = texts("VOCABULARY", true);
    model_.classNames = texts("CLASSES", true);
    model_.documentNames = texts("DOCUMENTS", false);
    // The model keeps these counts as int, so one that does not fit is refused before it is
    // stored.
    const std::optional<int> NW = countAsInt(model_.vocabulary.size());
    const std::optional<int> ND = countAsInt(model_.documentNames.size());
    if (!NW || !ND) file_.fail("holds more words or documents than 2147483647");
    // Later steps rely on at least one class: readBlocks looks at the first entry of ALPHAOUT,
    // which must have one entry for each class.
    if (model_.classNames.empty()) file_.fail("CLASSES holds no class");
    model_.NW = *NW;
    model_.ND = *ND;
  }

  std::string classesWhy() const {
    return "CLASSES has " + std::to_string(model_.NC()) + " classes";
  }

  // TC, or, in a file without it, the topics of ALPHAOUT{1}.
  void readBlocks() {
    const Matvar TC = optional("TC");
    if (!TC) {
      const Matvar alpha = file_.read("ALPHAOUT", "not a velmora model.mat");
      const auto entries = columnCell(file_, *alpha, "ALPHAOUT", {model_.NC(), 1, classesWhy()});
      // Takes just the number of columns, and tests the rank before reading dims[1]. The class,
      // the single row and the values are checked later, when readPriors reads the same entry as a
      // 1-by-NT matrix.
      const std::optional<int> NT =
          entries[0] == nullptr || entries[0]->rank != 2 ? std::nullopt
                                                         : countAsInt(entries[0]->dims[1]);
      if (!NT || *NT == 0) file_.fail("ALPHAOUT{1} is not a row of one topic or more");
      model_.NT = *NT;
      return;
    }
    const std::vector<double> values =
        doubleMatrix(file_, TC.get(), "TC", {1, model_.NC(), classesWhy()});
    // A class may have no topics of its own, as long as the blocks together hold at least one: [2
    // 0 3] gives NT = 5.
    model_.classTopics =
        wholeNumbers<int>(file_, values, "TC", 0, kIntMax, "a whole number of topics from 0");
    // Summed in long long because two blocks that each fit an int may not fit together: twice
    // 2147483647 is 4294967294.
    long long NT = 0;
    for (int topics : *model_.classTopics) NT += topics;
    if (NT < 1 || NT > kIntMax)
      file_.fail("TC's blocks hold " + std::to_string(NT) + " topics, not 1 to 2147483647");
    model_.NT = static_cast<int>(NT);
  }

  std::string topicsWhy() const {
    // Names the variable that NT was taken from, so it gives the right answer only after
    // readBlocks.
    return (model_.classTopics ? "TC has " : "ALPHAOUT{1} has ") + std::to_string(model_.NT) +
           " topics";
  }

  void readPriors() {
    const Matvar alpha = file_.read("ALPHAOUT", "not a velmora model.mat");
    const auto entries = columnCell(file_, *alpha, "ALPHAOUT", {model_.NC(), 1, classesWhy()});
    // Each class has its own row of NT alphas, whatever the size of its block in TC.
    for (std::size_t c = 0; c < entries.size(); ++c) {
      const std::string what = "ALPHAOUT{" + std::to_string(c + 1) + "}";
      model_.classAlpha.push_back(
          doubleMatrix(file_, entries[c], what, {1, static_cast<std::size_t>(model_.NT), topicsWhy()}));
      requireEach(file_, model_.classAlpha.back(), what, 0,
                  [](double a) { return std::isfinite(a) && a >= 0.0; }, "an alpha of 0 or more");
    }
    model_.beta = matrix("BETAOUT", {1, 1, "the final beta, a number"})[0];
    // Written as a negated condition so that NaN is refused along with infinity, 0 and negative
    // values. An alpha may be 0, but beta may not.
    if (!(std::isfinite(model_.beta) && model_.beta > 0.0))
      file_.fail("BETAOUT is " + numberText(model_.beta) + ", not a beta above 0");
  }

  // PHI or THETA: a column cell of rows-by-NT matrices of probabilities
  // (THETA's NaN stands for a document without tokens: 0/0).
  std::vector<std::vector<double>> samples(const char* name, std::size_t rows,
                                           const std::string& rowsWhy, bool allowNaN) const {
    const Matvar cell = file_.read(name, "not a velmora model.mat");
    const auto NT = static_cast<std::size_t>(model_.NT);
    // Divides instead of multiplying, so the test itself cannot overflow, and skips 0 rows, which
    // would divide by zero. With 100000 rows the limit is 21474 topics, and 21475 are refused.
    if (rows > 0 && NT > static_cast<std::size_t>(kIntMax) / rows)
      file_.fail(std::string(name) + "'s " + std::to_string(rows) + "-by-" + std::to_string(NT) +
                 " matrices pass 2147483647 entries");
    std::vector<std::vector<double>> result;
    for (const matvar_t* entry : columnCell(file_, *cell, name, {kAnySize, 1, ""})) {
      const std::string what = std::string(name) + "{" + std::to_string(result.size() + 1) + "}";
      result.push_back(doubleMatrix(file_, entry, what, {rows, NT, rowsWhy + ", " + topicsWhy()}));
      // NaN fails both comparisons, so it passes only where allowNaN is set. rows is given so that
      // a message names the row and column, as in PHI{2}(5,1).
      requireEach(file_, result.back(), what, rows,
                  [allowNaN](double p) { return (allowNaN && std::isnan(p)) || (p >= 0.0 && p <= 1.0); },
                  "a probability from 0 to 1");
    }
    return result;
  }

  void readSamples() {
    // A row of PHI is a word and a row of THETA is a document, so each takes its number of rows
    // from the matching list of texts. NaN is let through in THETA alone.
    model_.phi = samples("PHI", model_.vocabulary.size(),
                         "VOCABULARY has " + std::to_string(model_.NW) + " words", false);
    model_.theta = samples("THETA", model_.documentNames.size(),
                           "DOCUMENTS has " + std::to_string(model_.ND) + " documents", true);
    if (model_.phi.size() != model_.theta.size())
      file_.fail("PHI holds " + std::to_string(model_.phi.size()) + " samples and THETA " +
                 std::to_string(model_.theta.size()));
    // An empty cell has passed the checks so far, since samples accepts any number of entries.
    // Loading accepts a model without samples; inference and report do not.
    if (use_ == ModelUse::inference && model_.phi.empty())
      file_.fail("PHI holds no sample (the fit was run with --store-samples none); fit again "
                 "with --store-samples all or mean");
    if (use_ == ModelUse::report && model_.phi.empty())
      file_.fail("holds no samples of PHI and THETA (the fit's --store-samples none), which the "
                 "report needs; fit with --store-samples mean or all");
  }

  // A column of counts, one per document or word.
  std::optional<std::vector<long long>> counts(const char* name, std::size_t rows,
                                               const std::string& why) const {
    const Matvar variable = optional(name);
    // A missing variable stays distinct from a column without entries, which gives an empty
    // vector.
    if (!variable) return std::nullopt;
    return wholeNumbers<long long>(file_, doubleMatrix(file_, variable.get(), name, {rows, 1, why}),
                                   name, 0, std::numeric_limits<long long>::max(),
                                   "a whole number of tokens from 0");
  }

  void readDocumentsAndWords() {
    const std::string documentsWhy = "DOCUMENTS has " + std::to_string(model_.ND) + " documents";
    if (const Matvar DOCCLASS = optional("DOCCLASS")) {
      const std::vector<double> values =
          doubleMatrix(file_, DOCCLASS.get(), "DOCCLASS", {model_.documentNames.size(), 1, documentsWhy});
      std::vector<int> classes = wholeNumbers<int>(
          file_, values, "DOCCLASS", 1, static_cast<int>(model_.NC()),
          "a class number from 1 to " + std::to_string(model_.NC()) + " (" + classesWhy() + ")");
      // The file numbers classes from 1 and the model from 0, so [1 3] becomes [0 2]. The range is
      // checked before this, so a message shows the number as it stands in the file.
      for (int& c : classes) --c;
      model_.documentClass = std::move(classes);
    }
    model_.documentLength = counts("DOCLENGTH", model_.documentNames.size(), documentsWhy);
    model_.wordFrequency = counts("WORDFREQ", model_.vocabulary.size(),
                                  "VOCABULARY has " + std::to_string(model_.NW) + " words");
    // Both add up the same tokens, once by document and once by word: lengths [3 2] agree with
    // frequencies [1 4], both 5. With either one missing there is nothing to compare.
    if (model_.documentLength && model_.wordFrequency) {
      if (tokensOf(*model_.documentLength) != tokensOf(*model_.wordFrequency))
        file_.fail("DOCLENGTH and WORDFREQ count different numbers of tokens");
    }
  }

  void readTraces() {
    // Its length sets N, the number of rows that both traces below must have. Infinite values are
    // accepted, and NaN is not.
    model_.loglik = matrix("LOGLIK", {kAnySize, 1, ""});
    requireEach(file_, model_.loglik, "LOGLIK", 0, [](double v) { return !std::isnan(v); },
                "a log-likelihood");
    const std::size_t N = model_.loglik.size();
    const std::string burninWhy = "LOGLIK has " + std::to_string(N) + " burn-in iterations";
    if (const Matvar beta = optional("BETATRACE")) {
      model_.betaTrace = doubleMatrix(file_, beta.get(), "BETATRACE", {N, 1, burninWhy});
      requireEach(file_, *model_.betaTrace, "BETATRACE", 0,
                  [](double b) { return std::isfinite(b) && b > 0.0; }, "a beta above 0");
    }
    if (const Matvar alpha = optional("ALPHATRACE")) {
      const std::vector<double> totals = doubleMatrix(
          file_, alpha.get(), "ALPHATRACE", {N, model_.NC(), burninWhy + ", " + classesWhy()});
      requireEach(file_, totals, "ALPHATRACE", N,
                  [](double a) { return std::isfinite(a) && a >= 0.0; }, "an alpha total of 0 or more");
      std::vector<std::vector<double>> byClass;
      // Column c of the column-major matrix is the run from c * N up to, but not including, (c +
      // 1) * N. With N = 100, the second class takes entries 100 to 199.
      for (std::size_t c = 0; c < model_.NC(); ++c)
        byClass.emplace_back(totals.begin() + static_cast<std::ptrdiff_t>(c * N),
                             totals.begin() + static_cast<std::ptrdiff_t>((c + 1) * N));
      model_.alphaTrace = std::move(byClass);
    }
  }

  // A flag stored as 0 or 1.
  bool flag(const char* name) const {
    // Must be stored as a double: a MATLAB logical has another class and is refused by matrix.
    const double value = matrix(name, {1, 1, "a flag, 0 or 1"})[0];
    if (value != 0.0 && value != 1.0)
      file_.fail(std::string(name) + " is " + numberText(value) + ", not a flag, 0 or 1");
    return value == 1.0;
  }

  // The tokenizer's four variables, all or none (an earlier velmora's
  // file, or Python's, has none).
  void readTokenizer() {
    const char* const names[] = {"TOKENREGEX", "KEEPDIGITS", "LOWERCASE", "STOPWORDS"};
    std::string present, missing;
    // The conditional picks the list that the name is added to, and the one inside picks the same
    // list to decide whether a comma is needed. Both lists are kept because the message quotes
    // them.
    for (const char* name : names)
      (file_.has(name) ? present : missing) +=
          ((file_.has(name) ? present : missing).empty() ? "" : ", ") + std::string(name);
    // No record at all is accepted for every use, and leaves the model's tokenizer unset.
    if (present.empty()) return;
    if (!missing.empty())
      file_.fail("holds " + present + " but not " + missing +
                 ", the rest of the record of the fit's tokenizer: it is damaged");
    TokenizerRecord record;
    const std::vector<std::string> regex = texts("TOKENREGEX", false);
    if (regex.size() > 1)
      file_.fail("TOKENREGEX holds " + std::to_string(regex.size()) +
                 " patterns, not one (or none for the built-in rule)");
    // An empty cell stands for the built-in rule, so tokenRegex is then left as it was
    // constructed.
    if (!regex.empty()) record.tokenRegex = regex[0];
    record.keepDigits = flag("KEEPDIGITS");
    record.lowercase = flag("LOWERCASE");
    record.stopwords = texts("STOPWORDS", true);
    model_.tokenizer = std::move(record);
  }

  void readFitSettings() {
    // May be missing whatever the use, but if it is there it must be a cell with exactly one text.
    if (!file_.has("FITSETTINGS")) return;
    const std::vector<std::string> settings = texts("FITSETTINGS", false);
    if (settings.size() != 1)
      file_.fail("FITSETTINGS holds " + std::to_string(settings.size()) +
                 " texts, not the one of the fit's settings");
    model_.fitSettings = settings[0];
  }

  // Opened while the reader is constructed, so a file that cannot be opened throws before read is
  // called.
  MatFile file_;
  ModelUse use_;
  StoredModel model_;
};

}  // namespace

StoredModel readModelFile(const std::string& path, ModelUse use) {
  // The reader is a temporary, so the file is closed by the time the caller has the model, and
  // also when a check throws. The model holds copies of the data and does not depend on the open
  // file.
  return ModelReader(path, use).read();
}

}  // namespace velmora::modelfile
