// The C++ interface for using a fitted model: topics of new documents
// (infer), held-out log-likelihood and perplexity (heldOutLoglik), class
// prediction (predictClass), topic coherence (coherence), and the held-out
// split of a corpus (splitHeldOut); the fold-in, the likelihood and the
// prediction in one call (analyseDocuments). Every index is 0-based; every call
// checks its whole input first and throws InferenceError, naming what is
// wrong and where, before any work is done. A call given a StopRequest
// (stop_request.h) throws CallStopped before its next document once the
// request is raised; one given a DocumentCount (document_count.h) counts
// the documents it has done.
#pragma once

#include "inference/class_prediction.h"
#include "inference/coherence.h"
#include "inference/document_analysis.h"
#include "inference/document_count.h"
#include "inference/fitted_model.h"
#include "inference/fold_in.h"
#include "inference/held_out.h"
#include "inference/held_out_split.h"
#include "inference/inference_error.h"
#include "inference/new_documents.h"
#include "inference/stop_request.h"
