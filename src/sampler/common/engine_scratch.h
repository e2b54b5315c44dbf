// Each engine's scratch as the run's state holds it: a struct of the
// engine's own (fast/fast_scratch.h, minka/minka_scratch.h,
// sparse/sparse_run.h, sparse/sample_count_rows.h), which the state and
// every other engine know by name alone. The engine's code makes it, with
// no block from the host yet, and deletes it; its steps fill it and give
// its blocks back.
#pragma once

#include <memory>

namespace velmora {

struct FastSweepScratch;
struct FastBurninScratch;
struct MinkaScratch;
struct SparseRunScratch;
struct SampleCountRows;

struct DeleteScratch {
  void operator()(FastSweepScratch* scratch) const;   // fast_scratch.cc
  void operator()(FastBurninScratch* scratch) const;  // fast_scratch.cc
  void operator()(MinkaScratch* scratch) const;       // minka_scratch.cc
  void operator()(SparseRunScratch* scratch) const;   // sparse_run_scratch.cc
  void operator()(SampleCountRows* scratch) const;    // sparse_run_scratch.cc
};

// Owns one engine's scratch. As a member held by value would, it gives a
// const state's scratch as const.
template <typename Scratch>
class EngineScratch {
 public:
  explicit EngineScratch(Scratch* scratch) : owned_(scratch) {}

  Scratch* operator->() { return owned_.get(); }
  const Scratch* operator->() const { return owned_.get(); }
  Scratch& operator*() { return *owned_; }
  const Scratch& operator*() const { return *owned_; }

 private:
  std::unique_ptr<Scratch, DeleteScratch> owned_;
};

EngineScratch<FastSweepScratch> newFastSweepScratch();
EngineScratch<FastBurninScratch> newFastBurninScratch();
EngineScratch<MinkaScratch> newMinkaScratch();
EngineScratch<SparseRunScratch> newSparseRunScratch();
EngineScratch<SampleCountRows> newSampleCountRows();

}  // namespace velmora
