// How many documents a call has done so far, for a caller's progress: the
// call counts each document as it finishes it, on whichever thread; the
// caller reads the count from any thread. A call of several passes over
// the documents (analyseDocuments: the prediction, then the fold-in)
// counts each pass.
#pragma once

#include <atomic>

namespace velmora::inference {

class DocumentCount {
 public:
  void add() { done_.fetch_add(1, std::memory_order_relaxed); }
  long long done() const { return done_.load(std::memory_order_relaxed); }

 private:
  std::atomic<long long> done_{0};
};

// Counts one more document in count, which may be null (no one counts).
inline void countDocument(DocumentCount* count) {
  if (count != nullptr) count->add();
}

}  // namespace velmora::inference
