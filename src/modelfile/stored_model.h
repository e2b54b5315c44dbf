// A model.mat read back: the fit's results under the MATLAB call's names,
// the texts, the blocks, the corpus's counts and the burn-in's traces,
// every one checked (modelfile/model_file_reader.h says how).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "modelfile/tokenizer_record.h"

namespace velmora::modelfile {

struct StoredModel {
  // MODELFORMAT; 0 where the file has none (an earlier velmora's).
  int modelFormat = 0;
  int NW = 0, ND = 0, NT = 0;
  // PHI and THETA: the stored matrices (every sample, their mean, or none),
  // column-major: word w of topic t at t*NW + w, document d at t*ND + d.
  std::vector<std::vector<double>> phi;
  std::vector<std::vector<double>> theta;
  std::vector<double> loglik;                   // LOGLIK: N
  std::vector<std::vector<double>> classAlpha;  // ALPHAOUT: NC of NT
  double beta = 0.0;                            // BETAOUT
  std::vector<std::string> vocabulary;          // VOCABULARY: NW, UTF-8
  std::vector<std::string> classNames;          // CLASSES: NC
  std::vector<std::string> documentNames;       // DOCUMENTS: ND
  // What an earlier velmora's file may lack (only a reading for
  // ModelUse::loading accepts that): TC, DOCCLASS (made 0-based), DOCLENGTH
  // and WORDFREQ (the tokens of each document and word), BETATRACE and
  // ALPHATRACE (each burn-in sweep's beta and class alpha totals).
  std::optional<std::vector<int>> classTopics;               // NC
  std::optional<std::vector<int>> documentClass;             // ND
  std::optional<std::vector<long long>> documentLength;      // ND
  std::optional<std::vector<long long>> wordFrequency;       // NW
  std::optional<std::vector<double>> betaTrace;              // N
  std::optional<std::vector<std::vector<double>>> alphaTrace;  // NC of N

  // TOKENREGEX, KEEPDIGITS, LOWERCASE and STOPWORDS: how the fit split its
  // text; none in a file of an earlier velmora, of a model fitted in
  // Python or of a uci or tokens corpus, whose words were given.
  std::optional<TokenizerRecord> tokenizer;
  // FITSETTINGS: the settings of the fit (Python's Model.save writes its
  // constructor's, as JSON text), read back as they are; none where the
  // file does not hold them.
  std::optional<std::string> fitSettings;

  std::size_t NC() const { return classNames.size(); }
};

// What the model is read for, which decides what it must hold:
//   inference  `velmora infer` and `evaluate`: MODELFORMAT, TC and DOCCLASS,
//              and at least one sample of PHI;
//   report     `velmora report`: every variable, and samples of PHI and
//              THETA;
//   loading    `velmora.load`: the eight results and texts; the variables
//              an earlier velmora did not write may be missing.
enum class ModelUse { inference, report, loading };

}  // namespace velmora::modelfile
