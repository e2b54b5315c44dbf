// The run's state with every engine's scratch in full view, for the code
// that reaches across the engines: the set-up, the loop, the samples'
// store, the checkpoint's sections, and the tests and benchmarks of single
// steps. An engine includes common/sampler_state.h and its own scratch's
// header alone.
#pragma once

#include "sampler/common/sampler_state.h"
#include "sampler/fast/fast_scratch.h"
#include "sampler/minka/minka_scratch.h"
#include "sampler/run/sampler_steps.h"
#include "sampler/sparse/sample_count_rows.h"
#include "sampler/sparse/sparse_run.h"
