// The sparse sampler's two groups of the run's state (common/engine_scratch.h),
// made empty and deleted here, where they are complete.
#include "sampler/common/engine_scratch.h"
#include "sampler/sparse/sample_count_rows.h"
#include "sampler/sparse/sparse_run.h"

namespace velmora {

EngineScratch<SparseRunScratch> newSparseRunScratch() {
  return EngineScratch<SparseRunScratch>(new SparseRunScratch{});
}
EngineScratch<SampleCountRows> newSampleCountRows() {
  return EngineScratch<SampleCountRows>(new SampleCountRows{});
}
void DeleteScratch::operator()(SparseRunScratch* scratch) const { delete scratch; }
void DeleteScratch::operator()(SampleCountRows* scratch) const { delete scratch; }

}  // namespace velmora
