// Documents given to a fitted model. The caller maps each word to the
// model's vocabulary; a word the model does not know is -1, and is dropped
// and counted.
#pragma once

#include <string>
#include <vector>

#include "inference/fitted_model.h"

namespace velmora::inference {

constexpr int kUnknownWord = -1;
constexpr int kUnknownClass = -1;

struct NewDocument {
  std::vector<int> words;    // word ids 0..NW-1, or kUnknownWord
  int label = kUnknownClass;  // class 0..NC-1, or kUnknownClass
};

// Documents from the MATLAB call's token form, 0-based: the word and
// document of each token, and each document's class (ND entries; may hold
// kUnknownClass). Throws InferenceError for a document outside 0..ND-1 or
// vectors of different lengths.
std::vector<NewDocument> documentsFromTokens(const std::vector<int>& tokenWord,
                                             const std::vector<int>& tokenDoc,
                                             const std::vector<int>& docClass);

// What a call makes of the documents' labels.
enum class Labels { kRequired, kOptional, kIgnored };

// What is wrong with the documents for this model, or an empty string: a
// word outside 0..NW-1 that is not kUnknownWord; unless labels are
// ignored, a label outside 0..NC-1 or whose class takes no documents, or
// (where they are required) kUnknownClass.
std::string findDocumentError(const FittedModel& model, const std::vector<NewDocument>& documents,
                              Labels labels);

// A document's known words, in order, into known.
void knownWordsOf(const NewDocument& document, std::vector<int>& known);

// Each document's label, with kUnknownClass replaced by the predicted class:
// the documents for infer() after predictClass().
std::vector<NewDocument> withPredictedClasses(const std::vector<NewDocument>& documents,
                                              const std::vector<int>& predictedClass);

}  // namespace velmora::inference
