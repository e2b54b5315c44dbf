// model.mat read back whole, for every use of a fitted model: the
// `velmora` tool's infer, evaluate and report, and Python's velmora.load.
// One set of checks: each variable's class (a real double matrix, a column
// cell, rows of text), its dimensions and its values (whole numbers within
// their type's range, finite priors, probabilities), and the variables
// against each other: TC, ALPHAOUT, PHI's columns and CLASSES give the same
// topics and classes, VOCABULARY and PHI's rows the same words, DOCUMENTS,
// DOCCLASS, DOCLENGTH and THETA's rows the same documents, LOGLIK and the
// traces the same burn-in; no word and no class is named twice. MAT
// version 5, compressed or not, and version 7.3, as matio reads them.
#pragma once

#include <string>

#include "modelfile/stored_model.h"

namespace velmora::modelfile {

// Throws ModelFileError naming path, the variable and what is wrong: a file
// that cannot be opened, is no MAT file, is cut short or damaged, lacks a
// variable that use needs, or holds one of the wrong class, shape or value.
StoredModel readModelFile(const std::string& path, ModelUse use);

// The layout of model.mat that this reader reads, which the tool writes as
// MODELFORMAT: 1 adds TC, DOCCLASS and MODELFORMAT to the MATLAB call's
// results and the texts.
constexpr int kModelFormat = 1;

}  // namespace velmora::modelfile
