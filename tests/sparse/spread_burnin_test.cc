// The burn-in's steps of a run spread over processes, each process
// tallying the documents and word rows it holds and the histograms summed
// over the processes (histogram_sums.h): the same bits as one process that
// tallies everything, under either alpha rule, with large counts among the
// small ones. The processes are threads here, summing through a shared
// table.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "sampler/api/partition_exchange.h"
#include "sampler/sparse/corpus_view.h"
#include "sampler/sparse/doc_topic_lists.h"
#include "sampler/sparse/held_part.h"
#include "sampler/sparse/sparse_burnin.h"
#include "sampler/sparse/word_topic_lists.h"

namespace velmora {
namespace {

constexpr int kShards = 4;

// Three classes over the shared block and two class blocks; each document
// holds some of its open topics, now and then 64 tokens or more, so that
// both the dense and the large counts of the histograms are used.
struct SpreadCorpus {
  static constexpr int NW = 9;
  static constexpr int ND = 14;
  std::vector<int> classTopicEnd{2, 4, 5};
  std::vector<int> docClass, tokenWord, tokenDoc, tokenTopic;
  std::vector<int> docShard, wordSlice;
  CorpusView view;
  DocTopicLists docs;
  WordTopicLists words;

  SpreadCorpus() {
    std::mt19937 pick(11);
    auto below = [&pick](int n) { return static_cast<int>(pick() % static_cast<unsigned>(n)); };
    for (int d = 0; d < ND; ++d) {
      docClass.push_back(d % 3);
      docShard.push_back(d * kShards / ND);
      const OpenTopics open = openTopicsOf(classTopicEnd.data(), docClass[d]);
      for (int k = 0; k < open.count(); ++k) {
        const int count = below(3) == 0 ? 64 + below(40) : below(5);
        for (int n = 0; n < count; ++n) {
          tokenDoc.push_back(d);
          tokenWord.push_back(below(NW));
          tokenTopic.push_back(open.at(k));
        }
      }
    }
    for (int w = 0; w < NW; ++w) wordSlice.push_back((w * 3) % kShards);
    view = CorpusView{NW, ND, 3, static_cast<int>(tokenWord.size()), tokenWord.data(),
                      tokenDoc.data(), docClass.data(), classTopicEnd.data()};
    std::vector<int> open(ND), docOrder(ND), wordOrder(NW);
    for (int d = 0; d < ND; ++d) open[d] = openTopicsOf(classTopicEnd.data(), docClass[d]).count();
    for (int d = 0; d < ND; ++d) docOrder[d] = d;
    for (int w = 0; w < NW; ++w) wordOrder[w] = w;
    docs = buildDocTopicLists(ND, 5, open.data(), view.ntokens, tokenDoc.data(), tokenTopic.data(),
                              docOrder.data());
    words = buildWordTopicLists(NW, 5, view.ntokens, tokenWord.data(), tokenTopic.data(),
                                wordOrder.data());
  }
  ~SpreadCorpus() {
    releaseDocTopicLists(docs);
    releaseWordTopicLists(words);
  }

  std::vector<int> topicTotals() const {
    std::vector<int> totals(5, 0);
    for (int t : tokenTopic) totals[t] += 1;
    return totals;
  }
};

// R processes as threads: rank k samples shards k*P/R .. (k+1)*P/R - 1,
// and sumCounts adds every rank's counts in a shared table.
class ThreadedExchange {
 public:
  explicit ThreadedExchange(int R) : R_(R), ranks_(R) {
    for (int k = 0; k < R; ++k) {
      ranks_[k] = {this, k};
      exchanges_.push_back({&ranks_[k], samplesShard, sumCounts, nullptr, nullptr});
    }
  }
  const PartitionExchange& of(int rank) const { return exchanges_[rank]; }

 private:
  struct Rank {
    ThreadedExchange* all;
    int rank;
  };

  static bool samplesShard(void* context, int shard) {
    const Rank& me = *static_cast<const Rank*>(context);
    return shard * me.all->R_ / kShards == me.rank;
  }

  static void sumCounts(void* context, int* counts, int n) {
    static_cast<Rank*>(context)->all->sum(counts, n);
  }

  // Every rank adds its counts, waits for the others, takes the sums and
  // waits again, so that no rank starts the next sum before all have theirs.
  void sum(int* counts, int n) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (arrived_ == 0) table_.assign(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) table_[static_cast<std::size_t>(i)] += counts[i];
    waitForAll(lock);
    for (int i = 0; i < n; ++i) counts[i] = table_[static_cast<std::size_t>(i)];
    waitForAll(lock);
  }

  void waitForAll(std::unique_lock<std::mutex>& lock) {
    const long long generation = generation_;
    if (++arrived_ == R_) {
      arrived_ = 0;
      ++generation_;
      changed_.notify_all();
      return;
    }
    changed_.wait(lock, [this, generation] { return generation_ != generation; });
  }

  const int R_;
  std::vector<Rank> ranks_;
  std::vector<PartitionExchange> exchanges_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<int> table_;
  int arrived_ = 0;
  long long generation_ = 0;
};

// What one process ends the steps with: two alpha steps' vectors, then
// beta's step and the log-likelihood from the cells.
struct StepResults {
  std::vector<std::vector<double>> alpha;
  double beta = 0.0;
  double loglik = 0.0;
  int largeDocCounts = 0;
  int largeCells = 0;
};

// One process's burn-in, made and released on the calling thread (as the
// host's blocks are), its steps run on any.
class ProcessSteps {
 public:
  ProcessSteps(const SpreadCorpus& c, AlphaRule rule, const PartitionExchange* exchange) : c_(c) {
    r_.alpha = {{0.3, 0.5, 0.0, 0.0, 0.0}, {0.3, 0.5, 0.2, 0.7, 0.0}, {0.3, 0.5, 0.0, 0.0, 0.4}};
    if (rule == AlphaRule::kPerClass) r_.alpha[2][0] = 0.9;
    for (auto& row : r_.alpha) rows_.push_back(row.data());
    burnin_ = createSparseBurnin(c.view, rule, rows_.data());
    if (exchange == nullptr) return;
    TokenBlocks blocks;
    blocks.P = kShards;
    blocks.docShard = const_cast<int*>(c.docShard.data());
    blocks.wordSlice = const_cast<int*>(c.wordSlice.data());
    burnin_.held = heldPartOf(burnin_.blocks, blocks, exchange);
  }
  ~ProcessSteps() { releaseSparseBurnin(burnin_); }
  ProcessSteps(const ProcessSteps&) = delete;
  ProcessSteps& operator=(const ProcessSteps&) = delete;

  const StepResults& run() {
    for (int step = 0; step < 2; ++step) updateAlphaFromLists(burnin_, c_.docs, rows_.data());
    r_.largeDocCounts = burnin_.topicHistograms.largeSize + burnin_.poolHistograms.largeSize;
    tallyWordTopicCells(burnin_, c_.words);
    r_.largeCells = burnin_.cellHistogram.largeSize;
    const std::vector<int> totals = c_.topicTotals();
    r_.beta = updateBetaFromCells(burnin_, totals.data(), 0.05);
    r_.loglik = wordLoglikFromCells(burnin_, totals.data(), 0.05);
    return r_;
  }
  const StepResults& results() const { return r_; }

 private:
  const SpreadCorpus& c_;
  StepResults r_;
  std::vector<double*> rows_;
  SparseBurnin burnin_;
};

std::uint64_t bitsOf(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

void expectSameBits(const StepResults& spread, const StepResults& one, const char* what) {
  for (std::size_t c = 0; c < one.alpha.size(); ++c)
    for (std::size_t t = 0; t < one.alpha[c].size(); ++t)
      EXPECT_EQ(bitsOf(spread.alpha[c][t]), bitsOf(one.alpha[c][t]))
          << what << ": class " << c << " topic " << t << ": " << spread.alpha[c][t] << " against "
          << one.alpha[c][t];
  EXPECT_EQ(bitsOf(spread.beta), bitsOf(one.beta)) << what << ": " << spread.beta << " against " << one.beta;
  EXPECT_EQ(bitsOf(spread.loglik), bitsOf(one.loglik))
      << what << ": " << spread.loglik << " against " << one.loglik;
}

struct SpreadCase {
  const char* name;
  AlphaRule rule;
  int R;
};

TEST(SpreadBurnin, SummedHistogramsGiveOneProcesssBits) {
  const SpreadCase cases[] = {
      {"joint rule, 2 processes", AlphaRule::kJointBlocks, 2},
      {"joint rule, 4 processes", AlphaRule::kJointBlocks, 4},
      {"per-class rule, 2 processes", AlphaRule::kPerClass, 2},
      {"per-class rule, 3 processes", AlphaRule::kPerClass, 3},
  };
  const SpreadCorpus corpus;
  for (const SpreadCase& spreadCase : cases) {
    ProcessSteps alone(corpus, spreadCase.rule, nullptr);
    const StepResults& one = alone.run();
    // The corpus holds large counts, so their gathering is tried too.
    ASSERT_GT(one.largeDocCounts, 0) << spreadCase.name;
    ASSERT_GT(one.largeCells, 0) << spreadCase.name;
    ThreadedExchange exchange(spreadCase.R);
    std::vector<std::unique_ptr<ProcessSteps>> spread;
    for (int rank = 0; rank < spreadCase.R; ++rank)
      spread.push_back(std::make_unique<ProcessSteps>(corpus, spreadCase.rule, &exchange.of(rank)));
    std::vector<std::thread> processes;
    for (auto& process : spread) processes.emplace_back([&process] { process->run(); });
    for (std::thread& process : processes) process.join();
    for (const auto& process : spread) expectSameBits(process->results(), one, spreadCase.name);
  }
}

}  // namespace
}  // namespace velmora
